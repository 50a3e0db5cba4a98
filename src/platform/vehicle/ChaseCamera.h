#pragma once
// Follows a truck from behind: `distance` back along its heading, `height`
// above it, looking at a point `lookAtHeight` above it; smoothed, and never
// below the ground. It swings round with the truck through bends but never
// falls more than `maxSwing` degrees behind its heading (no side views after
// a hard turn), and with speed it pulls back and widens the view a little. Two process-wide flags, kept across scene loads, replace
// the designer's framing: Cam12 (28, 8.24, 3.7) and Cam3 (31.55, 12.4, 3),
// Cam3 winning when both are set. On top of whichever framing is in force,
// the player's chosen view (process-wide too, so it stays through restarts)
// brings the camera in close behind or lifts it high over the truck.
#include "platform/Component.h"
#include "platform/Ref.h"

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
    float followSpeed = 5.0f;  // 1/s: how fast the camera catches up
    float turnSpeed = 3.0f;    // 1/s: how fast it swings round behind a turning truck
    float groundClearance = 1.5f;
    float maxSwing = 28.0f;      // degrees the view may trail the truck's heading
    float speedPullBack = 0.22f; // share of the distance added at 100 km/h
    float speedFov = 7.0f;       // degrees of field of view added at 100 km/h

    struct Framing {
        float distance, height, lookAtHeight;
    };
    // The framing in force this frame.
    Framing framing() const;
    // Straight to where it is heading (after a jump, or on the first frame).
    void snap();

    void start() override;
    void update() override;

private:
    vec3 desiredPosition(float yaw) const;
    float ground(float x, float z);
    Ref<Terrain> terrain_;
    bool haveState_ = false;
    float yaw_ = 0;
    float speed_ = 0;      // m/s, eased
    float baseFov_ = -1;   // the camera's own field of view, before speed widens it
    vec3 lastTarget_{0.0f};
};

}  // namespace ch
