#include "game/play/GameOverCollider.h"

#include <algorithm>
#include <cmath>

#include "core/PartOf.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/vehicle/VehicleController.h"
#include "game/play/GameTime.h"

namespace ch {

namespace {
const Registration<GameOverCollider> reg("GameOverCollider", [](auto& c) {
    c.field("GameOver", &GameOverCollider::GameOver)
        .field("OilTanker1", &GameOverCollider::OilTanker1)
        .field("OilTanker2", &GameOverCollider::OilTanker2)
        .field("OilTanker3", &GameOverCollider::OilTanker3)
        .field("GameTime", &GameOverCollider::GameTime)
        .handler("t1", &GameOverCollider::t1)
        .invokes("t1");
});

// The delayed-call scheduler's own tolerance: a call is due once the game
// time is within this of its due time.
constexpr double kDueSlack = 1e-9;

VehicleController& controllerOf(const Ref<Object>& truck) {
    VehicleController* v = truck->get<VehicleController>();
    if (!v) throw MissingReference();
    return *v;
}

// A delay that never lands after `due`: waking a frame early only looks again.
float secondsUntil(double now, double due) {
    float d = static_cast<float>(due - now);
    if (now + static_cast<double>(d) > due) d = std::nextafter(d, 0.0f);
    return std::max(d, 0.0f);
}
}  // namespace

// Any exit clears both, even with another collider of the truck still inside.
void GameOverCollider::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    GCheck = true;
    GCheck1 = true;
}

void GameOverCollider::triggerLeave(const std::string& otherTag) {
    if (otherTag != "Player") return;
    GCheck = false;
    GCheck1 = false;
}

void GameOverCollider::update() {
    if (!GCheck) return;
    noteInside(Time::frameCount(), Time::time());
    wake();
}

// The bookkeeping comes first, so a missing truck ends only this check.
void GameOverCollider::t1() {
    wakePending_ = false;
    const bool due = comeDue(Time::time());
    wake();
    if (!due || !GCheck1) return;
    // After the finish or the time-out, being in the mud changes nothing.
    if (!partOf<ch::GameTime>(GameTime).endLevel(*this)) return;
    controllerOf(OilTanker1).setEnabled(false);
    controllerOf(OilTanker2).setEnabled(false);
    controllerOf(OilTanker3).setEnabled(false);
    GameOver->setActive(true);
}

void GameOverCollider::noteInside(long frame, double now) {
    if (!stays_.empty() && stays_.back().lastFrame + 1 == frame) {
        stays_.back().last = now;
        stays_.back().lastFrame = frame;
        return;
    }
    if (stays_.size() == kMaxStays) {
        // Join across the shortest gap; this new frame's own gap counts too.
        std::size_t join = stays_.size() - 1;
        double gap = now - stays_[join].last;
        for (std::size_t i = 0; i + 1 < stays_.size(); ++i) {
            if (stays_[i + 1].first - stays_[i].last < gap) {
                gap = stays_[i + 1].first - stays_[i].last;
                join = i;
            }
        }
        if (join == stays_.size() - 1) {
            stays_[join].last = now;
            stays_[join].lastFrame = frame;
            return;
        }
        stays_[join].last = stays_[join + 1].last;
        stays_[join].lastFrame = stays_[join + 1].lastFrame;
        stays_.erase(stays_.begin() + long(join) + 1);
    }
    stays_.push_back(Stay{now, now, frame});
}

// True if a check has come due since the last look; spent stays go.
bool GameOverCollider::comeDue(double now) {
    const double until = now + kDueSlack;
    bool any = false;
    for (const Stay& s : stays_)
        if (s.first + kDelay <= until && s.last + kDelay > dueUntil_) any = true;
    std::erase_if(stays_, [&](const Stay& s) { return s.last + kDelay <= until; });
    dueUntil_ = std::max(dueUntil_, until);
    return any;
}

// One delayed call at a time, for the earliest check not yet due: the first
// frame of the oldest stay, or, once that has come due, the next frame.
void GameOverCollider::wake() {
    if (wakePending_ || stays_.empty()) return;
    const double now = Time::time();
    const double first = stays_[0].first + kDelay;
    invoke("t1", first > dueUntil_ ? secondsUntil(now, first) : 0.0f);
    wakePending_ = true;
}

}  // namespace ch
