#include "game/world/Traffic.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "game/world/TrafficPaths.h"

namespace ch {

namespace {
const Registration<Traffic> reg("Traffic", [](auto& c) {
    c.field("path", &Traffic::path)
        .field("ReachDistance", &Traffic::ReachDistance)
        .field("speed", &Traffic::speed)
        .field("rot", &Traffic::rot)
        .handler("ChangeDestNode", &Traffic::ChangeDestNode)
        .handler("ChangeDestNegNode", &Traffic::ChangeDestNegNode);
});
}  // namespace

// The index is kept: switched off and on again, the trip goes on from there.
void Traffic::start() {
    nega = false;
    once = false;
}

void Traffic::update() {
    if (CurrNodeID == 0) {
        nega = false;
        once = false;
    }
    const vec3 d = path->GetNodepos(CurrNodeID) - object().position();
    // The threshold is a squared distance, so no square root here.
    if (glm::dot(d, d) > ReachDistance) {
        const vec3 u = glm::normalize(d);
        const float dt = Time::deltaTime();
        object().translateWorld(u * speed * dt);
        const quat heading = lookRotation(u, vec3(0, 1, 0));
        object().setRotation(slerpClamped(object().rotation(), heading, rot * dt));
    } else if (nega) {
        ChangeDestNegNode();
    } else {
        ChangeDestNode();
    }
    if (CurrNodeID >= int(path->nodes.size())) {
        nega = true;
        if (!once) ChangeDestNegNode();
        once = true;
    }
}

void Traffic::ChangeDestNode() { ++CurrNodeID; }

void Traffic::ChangeDestNegNode() { --CurrNodeID; }

}  // namespace ch
