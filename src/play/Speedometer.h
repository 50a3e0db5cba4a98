#pragma once
// The HUD's speed dial: the driven truck's speed in km/h as a number and as a
// needle sweeping from minAngle at a standstill to maxAngle at maxKmh
// (forwards or backwards alike; the dial does not go past its end).
#include "platform/Component.h"
#include "platform/Ref.h"

namespace ch {

class UIRect;
class UIText;

class Speedometer : public Component {
public:
    Ref<UIRect> Needle;   // optional; turned about its rect's centre
    Ref<UIText> Readout;  // optional
    float maxKmh = 120;
    float minAngle = -135;  // degrees clockwise from straight up
    float maxAngle = 135;

    void update() override;
};

}  // namespace ch
