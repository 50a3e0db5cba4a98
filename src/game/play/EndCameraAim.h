#pragma once
// An end camera that keeps the whole truck in its shot. The truck stops
// wherever it crossed into the finish, rarely where a fixed camera looks, so
// while its object is on the camera turns to the driven truck's models and
// stands along its laid-out line to them: no nearer than fits them on the
// screen with `margin` to spare, no farther than `spread` times that. The top
// `clearTop` of the screen is left to the banner that shows over the finish.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class EndCameraAim : public Component {
public:
    float margin = 1.15f;  // room round the truck, as a multiple of its size
    float spread = 1.5f;   // how much farther than the tight fit the camera may stand
    float clearTop = 0.14f;  // share of the screen's height kept free above the truck

    void created() override;
    void onEnable() override;
    void update() override;

private:
    void aim();
    vec3 laidOut_{0.0f};  // the designer's local position: the line the shot keeps
};

}  // namespace ch
