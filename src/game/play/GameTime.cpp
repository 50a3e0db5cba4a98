#include "game/play/GameTime.h"

#include <algorithm>
#include <limits>

#include "core/AdService.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/ui/UIText.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<GameTime> reg("GameTime", [](auto& c) {
    c.field("OilTanker1", &GameTime::OilTanker1)
        .field("OilTanker2", &GameTime::OilTanker2)
        .field("OilTanker3", &GameTime::OilTanker3)
        .field("TimeR", &GameTime::TimeR)
        .field("GameOver1", &GameTime::GameOver1)
        .field("Seconds", &GameTime::Seconds);
});

VehicleController& controllerOf(const Ref<Object>& truck) {
    VehicleController* v = truck->get<VehicleController>();
    if (!v) throw MissingReference();
    return *v;
}

// At least two digits: 5 is 05.
std::string twoDigits(long v) {
    std::string digits = std::to_string(v);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits;
}
}  // namespace

std::string GameTime::clockText(long seconds) {
    const long s = std::max(seconds, 0L);
    return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

void GameTime::start() {
    OnlyOnce = true;
    Time::setTimeScale(1.0f);
    timestop = true;
}

// The count runs on to -2 before the time-out; no clock shows less than none.
std::string GameTime::formateTime() const { return clockText(Seconds); }

bool GameTime::endLevel(const Component& ending) {
    if (!endedBy_) endedBy_ = &ending;
    return endedBy_ == &ending;
}

// What is over a second is dropped: a long frame gives one tick. The count
// stops at the lowest int rather than wrapping round to a huge time, and for
// good once the level has ended, whichever way.
void GameTime::update() {
    at += Time::deltaTime();
    if (!ended()) played += Time::deltaTime();
    if (at >= 1.0f && timestop && !ended()) {
        TimeR->text = formateTime();
        if (Seconds > std::numeric_limits<int>::min()) --Seconds;
        at = 0;
    }
    if (Seconds != -2 || !endLevel(*this)) return;
    if (OnlyOnce) {
        OnlyOnce = false;
        AdService::current().showBanner(BannerSlot::TopRight);
        AdService::current().showBanner(BannerSlot::TopLeft);
        AdService::current().gameplayBreak();
        AdService::current().hideBanner(BannerSlot::Smart);
    }
    controllerOf(OilTanker1).setEnabled(false);
    controllerOf(OilTanker2).setEnabled(false);
    controllerOf(OilTanker3).setEnabled(false);
    GameOver1->setActive(true);
    // No truck has run yet: nothing to silence.
    if (VehicleController* current = VehicleController::current()) current->stopSounds();
}

}  // namespace ch
