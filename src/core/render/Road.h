#pragma once
// A road ribbon along a polyline: level across, a carriageway (asphalt with
// painted lines, or gravel or dirt) and gravel shoulders sloping down to the
// ground. Points are in the object's space; the physics and the terrain read
// the same geometry as drawn.
#include <cstdint>
#include <string>
#include <vector>

#include <string>

#include "core/Component.h"
#include "core/mesh/MeshData.h"
#include "core/render/RoadNetwork.h"
#include "core/vehicle/Surface.h"

namespace ch {

class Road : public Component {
public:
    std::vector<vec3> points;
    float width = 8.0f;
    vec4 color{0.24f, 0.24f, 0.26f, 1.0f};
    bool markings = true;                         // dashed centre line and edge lines
    vec4 markingColor{0.97f, 0.93f, 0.82f, 1.0f};
    float shoulderWidth = 1.4f;                   // 0: none
    vec4 shoulderColor{0.56f, 0.5f, 0.41f, 1.0f};
    bool smooth = true;                           // round the corners between points
    bool loop = false;                            // last point joins the first
    // How each end looks where no junction meets it: "none" (square, for a
    // junction or a level's edge), "round" (a rounded dead end with its
    // shoulder round it) or "barrier" (square, a striped barrier across).
    std::string startCap = "none";
    std::string endCap = "none";

    static constexpr float kShoulderDrop = 0.45f;
    std::string surface = "asphalt";              // the carriageway: asphalt, gravel or dirt

    // What a wheel on the carriageway rolls on (the shoulders are gravel).
    Surface carriageway() const;

    // The centre line as drawn (smoothed), object and world space.
    const std::vector<vec3>& centreLine() const;
    std::vector<vec3> worldCentreLine() const;
    // The ribbon with its colours baked in, object and world space.
    const MeshData& mesh() const;
    MeshData worldMesh() const;
    // The ribbon's first or last end as a junction meets it (object space,
    // the corners being the ribbon's own vertices).
    JunctionArm endArm(bool last) const;
    // Goes up whenever the geometry is rebuilt (fields changed).
    uint64_t revision() const;

private:
    void ensureBuilt() const;
    struct Inputs {
        std::vector<vec3> points;
        float width = 0, shoulderWidth = 0;
        vec4 color{0}, shoulderColor{0};
        bool smooth = false, loop = false;
        std::string startCap, endCap;
        bool operator==(const Inputs&) const = default;
    };
    mutable Inputs built_;
    mutable bool haveBuilt_ = false;
    mutable std::vector<vec3> line_;
    mutable MeshData mesh_;
    mutable uint64_t revision_ = 0;
    mutable long checkedFrame_ = -1;
};

}  // namespace ch
