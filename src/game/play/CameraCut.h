#pragma once
// One shot of a cut sequence: a camera that takes over `after` seconds of
// game time after its object comes on, by raising its depth to `depth`. The
// finish's three end cameras come on together; with cuts at 0, 1.3 and 2.6 s
// the player sees each in turn instead of only the first.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class CameraCut : public Component {
public:
    float after = 0;   // seconds of game time from the object coming on
    float depth = 3;   // the camera's depth from then on

    void onEnable() override;
    void update() override;

private:
    float shown_ = 0;
    float startDepth_ = 0;
    bool cut_ = false;
};

}  // namespace ch
