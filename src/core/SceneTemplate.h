#pragma once
// A parsed scene with prefabs expanded, fields typed and reference paths
// resolved to child indices. Instancing a fresh copy from it cannot fail.
#include <memory>
#include <string>
#include <vector>

#include "core/FieldValue.h"
#include "core/LoadError.h"
#include "core/Math.h"

namespace ch {

struct ClassInfo;
struct FieldInfo;
class Scene;

struct FieldSetting {
    const FieldInfo* field = nullptr;
    FieldValue value;
    SourcePos pos;
};

struct ComponentDesc {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<FieldSetting> fields;
    SourcePos pos;
    void set(FieldSetting s);  // replaces an earlier setting of the same field
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    bool persistent = false;
    vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};  // local; rotation as Euler degrees
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    SourcePos pos;
    ComponentDesc* component(const ClassInfo* cls);
};

struct SceneTemplate {
    std::string name;
    std::string file;
    std::vector<ObjectDesc> roots;
    size_t objectCount = 0;
};

// Builds a fresh copy of the template into `scene` (objects and fields; the
// engine runs the lifecycle afterwards).
void instantiateTemplate(const SceneTemplate& t, Scene& scene);

}  // namespace ch
