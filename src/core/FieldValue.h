#pragma once
// A designer-set value as parsed from a scene file, before it lands in a field.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/Math.h"

namespace ch {

// A reference resolved at load time to child indices from the scene root,
// so instancing a fresh copy never has to search by name.
struct RefPath {
    std::vector<uint32_t> indices;  // empty with `none` set: the scene left it empty
    bool none = true;
};

using FieldValue = std::variant<int, float, bool, std::string, vec2, vec3, vec4, RefPath,
                                std::vector<RefPath>, std::vector<float>, std::vector<vec3>,
                                std::vector<std::string>>;

enum class FieldType {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Color,      // vec4, RGBA 0..1
    Clip,       // AudioClip by name
    Object,     // Ref<Object>
    Component,  // Ref<T> for a registered component class T
    ObjectList,
    FloatList,
    Vec3List,
    StringList,
};

const char* fieldTypeName(FieldType t);

}  // namespace ch
