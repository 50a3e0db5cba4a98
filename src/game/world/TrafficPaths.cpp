/*
 * Registers the node list as a content field and looks up node positions; a bad index throws
 * before the list is read.
 */
#include "game/world/TrafficPaths.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<TrafficPaths> reg("TrafficPaths", [](auto& c) { c.field("nodes", &TrafficPaths::nodes); });
}  // namespace

vec3 TrafficPaths::GetNodepos(int id) const {
    if (id < 0 || size_t(id) >= nodes.size()) throw MissingReference();
    return nodes[size_t(id)]->position();
}

}  // namespace ch
