#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Terrain.h"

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
        .field("speedFov", &ChaseCamera::speedFov);
});

constexpr float kPi = 3.14159265f;
constexpr float kJump = 60.0f;  // m in one frame: the truck was placed, not driven
constexpr float kFullSpeed = 100.0f / 3.6f;  // the speed at which the pull-back is whole

float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

float yawOf(const Object& o) {
    const vec3 f = o.forward();
    return std::atan2(f.x, f.z);
}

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
    Framing f{distance, height, lookAtHeight};
    if (Cam3) f = {31.55f, 12.4f, 3.0f};
    else if (Cam12) f = {28.0f, 8.24f, 3.7f};
    // The view scales whichever framing the truck has, so a bigger truck
    // stays framed bigger in every view.
    if (view == 1) f = {f.distance * 0.55f, f.height * 0.5f, f.lookAtHeight};
    if (view == 2) f = {f.distance * 0.45f, f.height * 3.0f, f.lookAtHeight * 0.5f};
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

vec3 ChaseCamera::desiredPosition(float yaw) const {
    const Framing f = framing();
    const vec3 p = target->position();
    const float k = std::clamp(speed_ / kFullSpeed, 0.0f, 1.3f);
    const float back = f.distance * (1.0f + speedPullBack * k);
    return p + vec3(-std::sin(yaw) * back, f.height, -std::cos(yaw) * back);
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
    if (!haveState_ || glm::length(p - lastTarget_) > kJump) {
        yaw_ = yawOf(t);
        speed_ = 0;
        object().setPosition(desiredPosition(yaw_));
        haveState_ = true;
    } else {
        if (dt > 0) {
            const vec3 moved = p - lastTarget_;
            const float now = glm::length(vec2(moved.x, moved.z)) / dt;
            speed_ += (now - speed_) * (1.0f - std::exp(-2.0f * dt));
        }
        // Swing round behind the truck and close in, both eased; however hard
        // the turn, the view stays within maxSwing of the truck's heading.
        const float heading = yawOf(t);
        yaw_ = wrap(yaw_ + wrap(heading - yaw_) * (1.0f - std::exp(-turnSpeed * dt)));
        const float swing = glm::radians(maxSwing);
        yaw_ = wrap(heading - std::clamp(wrap(heading - yaw_), -swing, swing));
        // Round the truck by the eased bearing (so it can never be left at
        // its side); only the height eases toward where it wants to be, so
        // bumps and crests do not shake the picture.
        const vec3 want = desiredPosition(yaw_);
        const float y = glm::mix(object().position().y, want.y, 1.0f - std::exp(-followSpeed * dt));
        object().setPosition(vec3(want.x, y, want.z));
    }
    lastTarget_ = p;
    if (Camera* c = object().get<Camera>(); c && baseFov_ > 0)
        c->fov = baseFov_ + speedFov * std::clamp(speed_ / kFullSpeed, 0.0f, 1.3f);

    vec3 cam = object().position();
    const float floor = ground(cam.x, cam.z) + groundClearance;
    if (cam.y < floor) {
        cam.y = floor;
        object().setPosition(cam);
    }
    const vec3 look = p + vec3(0, framing().lookAtHeight, 0);
    if (glm::length(look - cam) > 1e-3f) object().setRotation(lookRotation(look - cam));
}

}  // namespace ch
