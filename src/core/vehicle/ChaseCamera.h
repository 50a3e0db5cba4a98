#pragma once
// Follows a truck from behind: `distance` back along its heading, `height`
// above it, looking at a point `lookAhead` in front of it and `lookAtHeight`
// up, so the road the truck is heading for is in the middle of the picture.
// It swings round with the truck quickly enough that the truck points where
// the player sees it going, never more than `maxSwing` degrees behind its
// heading, and with speed it pulls back and widens the view a little. On a
// slope it tilts with the truck by `slopeFollow` of the slope and rises over
// any ground between itself and the truck; a solid thing (a trunk, a wall)
// between them pulls it in along that line, and it eases back out once clear.
// Two process-wide flags, kept across scene loads, replace the designer's
// framing: Cam12 and Cam3 (the bigger truck), Cam3 winning when both are set.
// On top of whichever framing is in force, the player's chosen view
// (process-wide too, so it stays through restarts) brings the camera in close
// behind or lifts it high over the truck.
#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class Terrain;

class ChaseCamera : public Component {
public:
    static bool Cam12;
    static bool Cam3;
    // 0 chase, 1 close behind, 2 high above; other values count as 0.
    static int view;
    static constexpr int kViews = 3;

    Ref<Object> target;
    float distance = 20.0f;
    float height = 7.0f;
    float lookAtHeight = 2.5f;
    float followSpeed = 5.0f;  // 1/s: how fast the height catches up
    float turnSpeed = 7.0f;    // 1/s: how fast it swings round behind a turning truck
    float groundClearance = 1.5f;
    float maxSwing = 12.0f;      // degrees the view may trail the truck's heading
    float speedPullBack = 0.22f; // share of the distance added at 100 km/h
    float speedFov = 7.0f;       // degrees of field of view added at 100 km/h
    float lookAhead = 6.0f;      // m in front of the truck the view is aimed at
    float slopeFollow = 0.5f;    // share of the truck's pitch the camera tilts with
    float radius = 0.6f;         // m kept between the lens and anything solid

    struct Framing {
        float distance, height, lookAtHeight, lookAhead;
    };
    // The framing in force this frame.
    Framing framing() const;
    // Straight to where it is heading (after a jump, or on the first frame).
    void snap();

    void start() override;
    void update() override;

private:
    float ground(float x, float z);
    Ref<Terrain> terrain_;
    bool haveState_ = false;
    float yaw_ = 0;
    float slope_ = 0;      // radians the truck's nose is up, eased
    float freeY_ = 0;      // the camera's height before ground and walls move it, eased
    float reach_ = 1;      // share of the way out from the truck it may go, eased back out
    float speed_ = 0;      // m/s, eased
    float baseFov_ = -1;   // the camera's own field of view, before speed widens it
    vec3 lastTarget_{0.0f};
    uint32_t lastPlacements_ = 0;
};

}  // namespace ch
