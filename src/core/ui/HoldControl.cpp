/*
 * Turns the fingers and the script hold on each control into one held state with down and up
 * edges. Finger calls set wentDown_ and wentUp_ directly, while setScriptHeld() parks its edges
 * until beginInputFrame() publishes them. That call overwrites both flags, so it has to come
 * before the frame's finger events.
 */
#include "core/ui/HoldControl.h"

#include <algorithm>

#include "core/Registry.h"

namespace ch {

namespace {
std::vector<HoldControl*>& live() {
    static std::vector<HoldControl*> controls;
    return controls;
}

const Registration<HoldControl> reg("HoldControl", [](auto& c) { c.field("control", &HoldControl::control); });
}  // namespace

HoldControl::HoldControl() { live().push_back(this); }

HoldControl::~HoldControl() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void HoldControl::beginInputFrame() {
    for (HoldControl* h : live()) {
        h->wentDown_ = h->scriptDown_;
        h->wentUp_ = h->scriptUp_;
        h->scriptDown_ = h->scriptUp_ = false;
    }
}

vec2 HoldControl::dragFromPress() const {
    return fingers_.empty() ? vec2(0.0f) : fingers_.front().pos - fingers_.front().press;
}

vec2 HoldControl::pressPosition() const { return fingers_.empty() ? center_ : fingers_.front().press; }

vec2 HoldControl::pointerPosition() const { return fingers_.empty() ? center_ : fingers_.front().pos; }

void HoldControl::setScriptHeld(bool on) {
    if (on == scriptHeld_) return;
    const bool was = held();
    scriptHeld_ = on;
    // Parked only if the overall state changed: ending the script hold while a finger is still
    // down gives no release.
    if (held() != was) (on ? scriptDown_ : scriptUp_) = true;
}

void HoldControl::fingerDown(int id, vec2 pos, vec2 rectCenter) {
    if (holdsFinger(id)) return;
    // A finger joining a control already held makes no new edge and leaves center_ as it was.
    if (!held()) {
        wentDown_ = true;
        center_ = rectCenter;
    }
    // Added at the back, so front() stays the finger that has held longest; once it lifts, the
    // next oldest takes over.
    fingers_.push_back({id, pos, pos});
}

void HoldControl::fingerMove(int id, vec2 pos) {
    for (Finger& f : fingers_)
        if (f.id == id) f.pos = pos;
}

void HoldControl::fingerUp(int id) {
    const bool was = held();
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }),
                   fingers_.end());
    if (was && !held()) wentUp_ = true;
}

void HoldControl::releaseAll() {
    const bool was = held();
    fingers_.clear();
    if (was) wentUp_ = true;
}

bool HoldControl::holdsFinger(int id) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
}

}  // namespace ch
