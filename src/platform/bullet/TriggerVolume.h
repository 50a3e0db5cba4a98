#pragma once
// A box that reports the colliders of moving bodies (dynamic or kinematic)
// that enter and leave it, one report per collider object, through the
// engine's trigger dispatch. It is a BoxCollider without contact response, so
// disabling "the box collider" of a trigger object silences it.
#include "platform/bullet/BoxCollider.h"

namespace ch {

class TriggerVolume : public BoxCollider {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ch
