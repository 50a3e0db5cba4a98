#pragma once
// A box that reports the colliders of moving bodies (dynamic or kinematic)
// that come into it and go out of it, through the engine's trigger dispatch
// (the volume's components hear the collider object's tag, and the
// collider's components hear the volume's).
//
// Reports are per collider object, after the physics step that changed them:
// one enter when it starts to overlap, one leave when it stops. A truck has a
// single collider tagged "Player", so driving through a volume is one enter
// and one leave. A collider or body switched off (or destroyed) inside a
// volume just stops counting, with no leave; a volume switched off forgets
// who was inside and, switched on again, reports whoever is inside as new.
// Fixed scenery (colliders without a body) and other volumes are never
// reported.
//
// It is a BoxCollider without contact response, so disabling "the box
// collider" of a trigger object silences it.
#include "core/physics/BoxCollider.h"

namespace ch {

class TriggerVolume : public BoxCollider {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ch
