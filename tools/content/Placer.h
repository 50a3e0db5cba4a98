#pragma once
// Stands the source's objects in the world: a position [x, z] goes on the
// ground (the lowest ground under the object's footprint, plus `lift`), a
// `run` becomes a row of copies, and every footprint is kept so that trees
// can keep clear of what stands in the places.
#include <string>
#include <vector>

#include "Land.h"
#include "RoadNet.h"
#include "Source.h"

namespace ch::content {

struct Footprint {
    vec2 at{0};
    float radius = 0;
};

class Placer {
public:
    Placer(const Land& land, std::string contentDir) : land_(land), contentDir_(std::move(contentDir)) {}
    // The objects of `list` as the content writes them.
    YAML::Node place(const SourceFile& f, const YAML::Node& list);
    YAML::Node placeOne(const SourceFile& f, const YAML::Node& obj);
    const std::vector<Footprint>& footprints() const { return footprints_; }
    // The colliders of solid models (solids.yaml), scaled to a drawn size;
    // an empty map for a model that is not solid.
    void setSolids(const SourceFile& f);
    // A row of copies leaves a gap where it would stand on one of these roads.
    void setRoads(const RoadNet* roads) { roads_ = roads; }
    YAML::Node colliderFor(const std::string& model, const vec3& size) const;
    // Half sizes of what the object shows along its own x and z.
    vec2 halfSize(const YAML::Node& obj) const;

private:
    const Land& land_;
    std::string contentDir_;
    std::vector<Footprint> footprints_;
    YAML::Node solids_;
    const RoadNet* roads_ = nullptr;
};

}  // namespace ch::content
