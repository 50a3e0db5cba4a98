#include "core/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/render/Camera.h"
#include "core/render/Terrain.h"

namespace ch {

namespace {
const Registration<ChaseCamera> reg("ChaseCamera", [](auto& c) {
    c.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookAtHeight", &ChaseCamera::lookAtHeight)
        .field("followSpeed", &ChaseCamera::followSpeed)
        .field("turnSpeed", &ChaseCamera::turnSpeed)
        .field("groundClearance", &ChaseCamera::groundClearance)
        .field("maxSwing", &ChaseCamera::maxSwing)
        .field("speedPullBack", &ChaseCamera::speedPullBack)
        .field("speedFov", &ChaseCamera::speedFov)
        .field("lookAhead", &ChaseCamera::lookAhead)
        .field("slopeFollow", &ChaseCamera::slopeFollow)
        .field("radius", &ChaseCamera::radius);
});

constexpr float kPi = 3.14159265f;
constexpr float kJump = 60.0f;  // m in one frame: the truck was placed, not driven
constexpr float kFullSpeed = 100.0f / 3.6f;  // the speed at which the pull-back is whole
constexpr float kSlopeSpeed = 2.0f;  // 1/s: slow enough that a bump does not nod the view
constexpr float kReachOut = 2.0f;    // 1/s: back out after a wall, gently
constexpr int kGroundSamples = 16;   // along the line from the truck to the camera
constexpr float kSightAhead = 20.0f; // m: the ground this far ahead stays in sight over a crest
constexpr float kPivot = 2.5f;       // m up the truck: the point the camera keeps a clear line to

float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

float yawOf(const Object& o) {
    const vec3 f = o.forward();
    return std::atan2(f.x, f.z);
}

float pitchOf(const Object& o) {
    const vec3 f = o.forward();
    return std::atan2(f.y, glm::length(vec2(f.x, f.z)));
}

float ease(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

Terrain* findTerrain(const Object& o) {
    if (!o.activeInHierarchy()) return nullptr;
    if (Terrain* t = o.get<Terrain>(); t && t->enabled()) return t;
    for (const auto& c : o.children())
        if (Terrain* t = findTerrain(*c)) return t;
    return nullptr;
}
}  // namespace

bool ChaseCamera::Cam12 = false;
bool ChaseCamera::Cam3 = false;
int ChaseCamera::view = 0;

ChaseCamera::Framing ChaseCamera::framing() const {
    Framing f{distance, height, lookAtHeight, lookAhead};
    if (Cam3) f = {31.55f, 12.4f, 2.4f, lookAhead};
    else if (Cam12) f = {28.0f, 8.24f, 2.6f, lookAhead};
    // The view scales whichever framing the truck has, so a bigger truck
    // stays framed bigger in every view. Each is aimed low enough that the
    // truck sits above the speed dial and below the clock.
    if (view == 1) f = {f.distance * 0.55f, f.height * 0.5f, 0.0f, f.lookAhead};
    if (view == 2) f = {f.distance * 0.8f, f.height * 2.0f, 0.0f, f.lookAhead * 0.5f};
    return f;
}

float ChaseCamera::ground(float x, float z) {
    Terrain* t = terrain_.get();
    if (!t || !t->isActiveAndEnabled()) {
        terrain_ = nullptr;
        if (Engine* e = Engine::currentOrNull())
            for (const auto& r : e->scene().roots())
                if ((t = findTerrain(*r))) break;
        terrain_ = t;
    }
    return t ? t->heightAt(x, z) : -1e9f;
}

void ChaseCamera::snap() { haveState_ = false; }

void ChaseCamera::start() {
    if (const Camera* c = object().get<Camera>()) baseFov_ = c->fov;
    snap();
}

void ChaseCamera::update() {
    const Object& t = *target;
    const vec3 p = t.position();
    const float dt = Time::deltaTime();
    const Framing f = framing();
    const float heading = yawOf(t);
    const bool fresh = !haveState_ || t.placements() != lastPlacements_ || glm::length(p - lastTarget_) > kJump;
    lastPlacements_ = t.placements();
    if (fresh) {
        yaw_ = heading;
        slope_ = pitchOf(t);
        speed_ = 0;
        reach_ = 1;
        haveState_ = true;
    } else {
        if (dt > 0) {
            const vec3 moved = p - lastTarget_;
            const float now = glm::length(vec2(moved.x, moved.z)) / dt;
            speed_ += (now - speed_) * ease(2.0f, dt);
        }
        // Swing round behind the truck, eased; however hard the turn, the
        // view stays within maxSwing of the truck's heading.
        yaw_ = wrap(yaw_ + wrap(heading - yaw_) * ease(turnSpeed, dt));
        const float swing = glm::radians(maxSwing);
        yaw_ = wrap(heading - std::clamp(wrap(heading - yaw_), -swing, swing));
        slope_ += (pitchOf(t) - slope_) * ease(kSlopeSpeed, dt);
    }
    lastTarget_ = p;
    const float k = std::clamp(speed_ / kFullSpeed, 0.0f, 1.3f);
    if (Camera* c = object().get<Camera>(); c && baseFov_ > 0) c->fov = baseFov_ + speedFov * k;

    // Back along the eased bearing, tilted with part of the slope: uphill it
    // sinks behind the truck, downhill it rises and looks down the road.
    const float back = f.distance * (1.0f + speedPullBack * k);
    const float tilt = slopeFollow * slope_;
    const vec3 behind = -vec3(std::sin(yaw_) * std::cos(tilt), std::sin(tilt), std::cos(yaw_) * std::cos(tilt));
    const vec3 want = p + behind * back + vec3(0, f.height, 0);
    // Only the height eases, so bumps and crests do not shake the picture.
    freeY_ = fresh ? want.y : glm::mix(freeY_, want.y, ease(followSpeed, dt));

    // Over the ground all the way to the truck, not just under the lens, and
    // high enough to see the ground beyond a crest the truck is going over.
    const vec3 pivot = p + vec3(0, kPivot, 0);
    const vec3 nose(std::sin(heading), 0, std::cos(heading));
    vec3 road = p + nose * kSightAhead;
    road.y = ground(road.x, road.z) + 0.5f;
    vec3 cam(want.x, freeY_, want.z);
    for (const vec3& seen : {pivot, road})
        for (int i = 3; i <= kGroundSamples; ++i) {
            const float s = float(i) / kGroundSamples;
            const vec3 q = glm::mix(seen, cam, s);
            const float floor = ground(q.x, q.z) + groundClearance * s;
            if (q.y < floor) cam.y = std::max(cam.y, seen.y + (floor - seen.y) / s);
        }
    freeY_ = cam.y;

    // A solid thing in the way pulls the lens in at once; it eases back out.
    float clear = 1.0f;
    if (Engine* e = Engine::currentOrNull(); e && e->physics())
        clear = e->physics()->sweepSolid(pivot, cam, radius, &t);
    reach_ = fresh ? clear : std::min(clear, reach_ + (1.0f - reach_) * ease(kReachOut, dt));
    cam = glm::mix(pivot, cam, reach_);
    cam.y = std::max(cam.y, ground(cam.x, cam.z) + groundClearance);
    object().setPosition(cam);

    const vec3 look = p + nose * (f.lookAhead * std::cos(slope_)) +
                      vec3(0, f.lookAtHeight + f.lookAhead * std::sin(slope_), 0);
    if (glm::length(look - cam) > 1e-3f) object().setRotation(lookRotation(look - cam));
}

}  // namespace ch
