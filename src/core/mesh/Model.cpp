/*
 * Builds one mesh from a list of primitive parts: each takes a copy of a shared unit shape,
 * colours it, and is placed as it is appended. Names and shapes are looked up by the enum's value,
 * so both tables must keep its order.
 */
#include "core/mesh/Model.h"

#include <array>

namespace ch {

namespace {
constexpr std::array<const char*, kPrimitiveCount> kNames = {"box", "cylinder", "sphere", "plane", "cone", "wedge"};
}

bool primitiveFromName(std::string_view name, Primitive& out) {
    for (int i = 0; i < kPrimitiveCount; ++i)
        if (name == kNames[size_t(i)]) {
            out = Primitive(i);
            return true;
        }
    return false;
}

const char* primitiveName(Primitive p) { return kNames[size_t(p)]; }

const MeshData& unitMesh(Primitive p) {
    // Segment counts chosen for the faceted look at truck and tree scale.
    static const std::array<MeshData, kPrimitiveCount> meshes = {
        mesh::box(vec3(1.0f)),         mesh::cylinder(0.5f, 1.0f, 18), mesh::sphere(0.5f, 14, 9),
        mesh::plane(vec2(1.0f), 1),    mesh::cone(0.5f, 1.0f, 9),      mesh::wedge(vec3(1.0f)),
    };
    return meshes[size_t(p)];
}

mat4 ModelPart::matrix() const {
    // Applied right to left: sized along its own axes, then turned, then moved.
    return glm::translate(mat4(1.0f), position) * glm::mat4_cast(quatFromEulerDegrees(rotation)) *
           glm::scale(mat4(1.0f), size);
}

MeshData Model::mesh(const vec4& tintColor) const {
    MeshData out;
    for (const ModelPart& p : parts) {
        // A copy, because colouring the shared unit mesh would change it for other parts.
        MeshData m = unitMesh(p.primitive);
        m.setColor(p.tint ? p.color * tintColor : p.color);
        out.append(m, p.matrix());
    }
    return out;
}

}  // namespace ch
