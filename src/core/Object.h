#pragma once
// A scene object: name, tag, own active flag, parent and children, transform
// and components. Objects own their children; a scene owns its root objects.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace ch {

class Component;
class Scene;
struct ClassInfo;

class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    // Own flag, and whether it and every parent are on.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    // Switched off and gone: references to it read as empty from now on,
    // the memory goes at the end of the frame.
    void destroy();
    bool destroyed() const { return !life_->alive; }

    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* addChild(std::unique_ptr<Object> child);
    Object* createChild(std::string name);
    // Child by a path of names separated by '/'; nullptr when it leads nowhere.
    Object* find(std::string_view path) const;
    std::string path() const;
    Scene* scene() const { return scene_; }

    // Transform. Local values are relative to the parent.
    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    void setLocalPosition(const vec3& p);
    void setLocalRotation(const quat& q);
    void setLocalScale(const vec3& s);
    vec3 localEulerAngles() const;
    void setLocalEulerAngles(const vec3& degrees);
    vec3 position() const;
    quat rotation() const;
    void setPosition(const vec3& world);
    void setRotation(const quat& world);
    void translateWorld(const vec3& delta) { setPosition(position() + delta); }
    const mat4& worldMatrix() const;
    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    // Bumped whenever this object's world transform may have changed.
    uint64_t transformVersion() const;
    // Put somewhere rather than driven there (a level's start): whatever
    // follows it (the chase camera) cuts instead of catching up. Counted, so a
    // follower compares with the count it last saw.
    void markPlaced() { ++placements_; }
    uint32_t placements() const { return placements_; }
    // From now on its components hear of every such change (transformChanged),
    // so scenery that never moves is never looked at.
    void watchTransform() { transformWatched_ = true; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(std::unique_ptr<Component> c);
    Component* addComponent(const ClassInfo& cls);
    template <class T>
    T* add() {
        return static_cast<T*>(addComponent(std::make_unique<T>()));
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getByType(std::type_index type) const;
    Component* getByClass(std::string_view className) const;

    const LifeToken& lifeToken() const { return life_; }

    // Engine bookkeeping.
    void attachToScene(Scene* s);
    void detachChild(Object* child, std::unique_ptr<Object>& out);
    void removeDestroyedChildren();
    bool hasDestroyedChildren() const { return destroyedChildren_; }

private:
    void refreshActive(bool parentActive);
    void refreshActive(bool parentActive, std::vector<Component*>& woke);
    void markTransformDirty();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyedChildren_ = false;
    bool transformWatched_ = false;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_ = std::make_shared<Liveness>();

    vec3 localPosition_{0.0f};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1.0f};
    mutable mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    mutable uint64_t version_ = 1;
    uint32_t placements_ = 0;

    friend class Scene;
};

}  // namespace ch
