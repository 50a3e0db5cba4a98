#pragma once
// The steering button's face: names the steering input the driven truck uses
// now (wheel, tilt or the left and right buttons) and shows that mode's icon,
// read from the truck's switches every frame, so it is right whoever set them.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class UIText;

class SteeringModeLabel : public Component {
public:
    Ref<Object> Truck;  // whose switches to show; empty: the current vehicle
    Ref<UIText> Label;
    Ref<Object> WheelIcon, TiltIcon, ButtonsIcon;  // optional, one on at a time

    void onEnable() override;
    void update() override;
};

}  // namespace ch
