#pragma once
// A compound model: primitives placed in the model's own space, described in
// content/models/NAME.yaml so trucks, buildings and trees are content.
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/mesh/MeshData.h"

namespace ch {

enum class Primitive { Box, Cylinder, Sphere, Plane, Cone, Wedge };
constexpr int kPrimitiveCount = 6;

// "box", "cylinder", "sphere", "plane", "cone", "wedge".
bool primitiveFromName(std::string_view name, Primitive& out);
const char* primitiveName(Primitive p);
// The unit shape the renderers scale by a part's size: 1 x 1 x 1 (a cylinder
// and a cone 1 across and 1 tall along +y, a plane 1 x 1 facing +y).
const MeshData& unitMesh(Primitive p);

// The most a model file may hold, far above the game's largest (48 parts,
// see content/README.md): a model is drawn and collided as one mesh, and a
// file of a million parts would take gigabytes before the first frame.
constexpr size_t kModelPartLimit = 1000;
constexpr size_t kModelVertexLimit = 65536;

struct ModelPart {
    Primitive primitive = Primitive::Box;
    vec3 size{1.0f};
    vec3 position{0.0f};
    vec3 rotation{0.0f};  // Euler degrees, as object rotations
    vec4 color{1.0f};
    bool tint = false;    // multiplied by the renderer's colour (paint that varies per instance)
    std::string texture;  // under content/textures/; empty: the renderer's texture
    // Unit shape to model space: translate, rotate, scale by size.
    mat4 matrix() const;
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    // The whole model as one mesh, in model space (colliders, tools).
    MeshData mesh(const vec4& tint = vec4(1.0f)) const;
};

}  // namespace ch
