#pragma once
// An on-screen control held down by a finger: pedals, left/right buttons, the
// steering wheel. Each finger is tracked on its own: the control is held from
// the first finger's press until the last of its fingers lifts, wherever the
// finger has moved meanwhile. Positions are in reference pixels of the
// 1280 x 720 canvas (screen pixels divided by the canvas scale), y down.
#include <string>
#include <vector>

#include "core/Component.h"

namespace ch {

class HoldControl : public Component {
public:
    HoldControl();
    ~HoldControl() override;

    std::string control;  // "gas", "brake", "handbrake", "left", "right", "wheel"

    bool held() const { return scriptHeld_ || !fingers_.empty(); }
    int fingerCount() const { return int(fingers_.size()); }
    // Went down / came up during this frame's input (both on a quick tap).
    bool wentDown() const { return wentDown_; }
    bool wentUp() const { return wentUp_; }
    // Of the finger that has held it longest; zero when not held by a finger.
    vec2 dragFromPress() const;
    vec2 pressPosition() const;
    vec2 pointerPosition() const;
    // Centre of the control's rect when it was pressed.
    vec2 center() const { return center_; }

    // Held without a finger (scenario scripts, keyboard stand-ins). Its
    // wentDown/wentUp show in the next frame's input.
    void setScriptHeld(bool on);

    // UISystem calls these.
    void fingerDown(int id, vec2 pos, vec2 rectCenter);
    void fingerMove(int id, vec2 pos);
    void fingerUp(int id);
    void releaseAll();  // every finger (the control went off); a script hold stays
    bool holdsFinger(int id) const;
    // Start of a frame's input: last frame's edges go, script edges arrive.
    static void beginInputFrame();

private:
    struct Finger {
        int id;
        vec2 press, pos;
    };
    std::vector<Finger> fingers_;
    bool scriptHeld_ = false;
    bool wentDown_ = false, wentUp_ = false;
    bool scriptDown_ = false, scriptUp_ = false;
    vec2 center_{0.0f};
};

}  // namespace ch
