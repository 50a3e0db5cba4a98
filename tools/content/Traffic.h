#pragma once
// Traffic from the source: a path along one road's right-hand lane from the
// point nearest `from` to the point nearest `to`, its nodes every ~34 m, and
// the vehicles that drive it, the first at its start, the others `behind`.
#include <string>

#include "RoadNet.h"
#include "Source.h"

namespace ch::content {

// `scenePath` is where the paths' parent sits, for the references to them.
YAML::Node trafficObjects(const SourceFile& f, const YAML::Node& list, const RoadNet& roads,
                          const std::string& scenePath);
// Yaw in degrees of a direction, as object rotations turn (0 faces +z).
float yawOf(const vec3& dir);

}  // namespace ch::content
