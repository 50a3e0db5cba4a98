#include "game/rewards/Credit.h"

#include "core/App.h"
#include "core/Cash.h"
#include "core/DateTimeText.h"
#include "core/InterstitialProvider.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/ui/UIText.h"

namespace ch {

static const Registration<Credit> reg("Credit", [](auto& c) {
    c.field("Click", &Credit::Click)
        .field("spin", &Credit::spin)
        .field("Timer", &Credit::Timer)
        .field("RTime", &Credit::RTime)
        .handler("TwoStarButton", &Credit::TwoStarButton)
        .handler("TimeCheck", &Credit::TimeCheck);
});

// One cooldown, measured on the whole elapsed time: the countdown reaches 0:0
// at the very second the bonus comes back. A claim time later than the clock
// (the device clock set back) cannot be measured from, so the bonus is
// offered at once rather than locked for however far the clock went back;
// nothing extra is stored for it.
long Credit::remainingSeconds(long long elapsed) {
    if (elapsed < 0 || elapsed >= kCooldownSeconds) return 0;
    return static_cast<long>(kCooldownSeconds - elapsed);
}

std::string Credit::countdownText(long remaining) {
    return std::to_string(remaining / 60) + ":" + std::to_string(remaining % 60);
}

void Credit::start() { InterstitialProvider::of(object()).load(); }

void Credit::update() { TimeCheck(); }

void Credit::TwoStarButton() {
    playOneShot(Click);
    InterstitialProvider& ads = InterstitialProvider::of(object());
    if (ads.isReady()) {
        ads.show();
        ads.load();
    }
    Prefs::setInt("P", addCash(Prefs::getInt("P"), 50));
    playOneShot(Click);
    Prefs::setInt("CLICK2", 0);
    Prefs::setString("H", formatLocalDateTime(App::now()));
    Timer->setActive(true);
    spin->setActive(false);
}

void Credit::TimeCheck() {
    if (!Prefs::hasKey("H")) return;
    const auto claimed = parseLocalDateTime(Prefs::getString("H"));
    if (!claimed) return;  // unreadable (locale changed): keep the panel as it is
    const long remaining = remainingSeconds(static_cast<long long>(App::now()) - *claimed);
    if (remaining == 0) {
        spin->setActive(true);
        Prefs::setInt("CLICK2", 1);
        RTime->text = "Free";
    } else {
        spin->setActive(false);
        Timer->setActive(true);
        RTime->text = countdownText(remaining);
    }
}

}  // namespace ch
