#pragma once
// The HUD's speed dial: the driven truck's speed in km/h as a number and as a
// needle sweeping from minAngle at a standstill to maxAngle at maxKmh
// (forwards or backwards alike; the dial does not go past its end), and the
// gear it is in: D driving forwards, R backing up, so a needle rising in
// reverse is not read as going forwards.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class UIImage;
class UIRect;
class UIText;

class Speedometer : public Component {
public:
    Ref<UIRect> Needle;   // optional; turned about its rect's centre
    Ref<UIText> Readout;  // optional
    Ref<UIText> Gear;        // optional; "D" or "R"
    Ref<UIImage> GearPlate;  // optional; behind the letter, driveColor or reverseColor
    float maxKmh = 120;
    float minAngle = -135;  // degrees clockwise from straight up
    float maxAngle = 135;
    vec4 driveColor{0.12f, 0.62f, 0.33f, 1.0f};
    vec4 reverseColor{0.75f, 0.22f, 0.17f, 1.0f};

    void onEnable() override;
    void update() override;
};

}  // namespace ch
