#include "platform/vehicle/ChaseCamera.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Time.h"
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
        .field("groundClearance", &ChaseCamera::groundClearance);
});

constexpr float kPi = 3.14159265f;
constexpr float kJump = 60.0f;  // m in one frame: the truck was placed, not driven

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

ChaseCamera::Framing ChaseCamera::framing() const {
    if (Cam3) return {31.55f, 12.4f, 3.0f};
    if (Cam12) return {28.0f, 8.24f, 3.7f};
    return {distance, height, lookAtHeight};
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
    return p + vec3(-std::sin(yaw) * f.distance, f.height, -std::cos(yaw) * f.distance);
}

void ChaseCamera::snap() { haveState_ = false; }

void ChaseCamera::start() { snap(); }

void ChaseCamera::update() {
    const Object& t = *target;
    const vec3 p = t.position();
    const float dt = Time::deltaTime();
    if (!haveState_ || glm::length(p - lastTarget_) > kJump) {
        yaw_ = yawOf(t);
        object().setPosition(desiredPosition(yaw_));
        haveState_ = true;
    } else {
        // Swing round behind the truck and close in, both eased.
        yaw_ = wrap(yaw_ + wrap(yawOf(t) - yaw_) * (1.0f - std::exp(-turnSpeed * dt)));
        const vec3 want = desiredPosition(yaw_);
        object().setPosition(glm::mix(object().position(), want, 1.0f - std::exp(-followSpeed * dt)));
    }
    lastTarget_ = p;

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
