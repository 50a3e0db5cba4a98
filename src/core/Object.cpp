#include "core/Object.h"

#include <algorithm>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Registry.h"
#include "core/Scene.h"

namespace ch {

namespace {
uint64_t g_transformVersion = 1;
}  // namespace

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    life_->alive = false;
    for (auto& c : components_) c->lifeToken()->alive = false;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on || destroyed()) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

void Object::refreshActive(bool parentActive) {
    std::vector<Component*> woke;
    refreshActive(parentActive, woke);
    if (!woke.empty()) Engine::current().runLifecycle(woke);
}

// Collects, parents before children, the components that just came on, so
// the engine can run their steps in the same order a scene load does.
void Object::refreshActive(bool parentActive, std::vector<Component*>& woke) {
    const bool now = parentActive && activeSelf_ && !destroyed();
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine* engine = Engine::currentOrNull();
    // Before its scene's first lifecycle pass an object only records its state.
    const bool live = engine && scene_ && scene_->live();
    if (live) {
        if (now) {
            for (auto& c : components_) woke.push_back(c.get());
        } else {
            for (auto& c : components_) c->refreshLive();
            engine->scheduler().stopRoutinesOf(*this);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now, woke);
}

void Object::destroy() {
    if (destroyed()) return;
    if (activeInHierarchy_) {
        activeSelf_ = false;
        refreshActive(false);
    }
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->life_->alive = false;
        for (auto& c : o->components_) c->lifeToken()->alive = false;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    if (parent_) parent_->destroyedChildren_ = true;
    if (scene_) {
        scene_->markHasDestroyed();
        scene_->structureChanged();
    }
}

Object* Object::addChild(std::unique_ptr<Object> child) {
    Object* c = child.get();
    c->parent_ = this;
    c->markTransformDirty();
    children_.push_back(std::move(child));
    c->attachToScene(scene_);
    if (scene_) scene_->structureChanged();
    c->refreshActive(activeInHierarchy_);
    return c;
}

Object* Object::createChild(std::string name) { return addChild(std::make_unique<Object>(std::move(name))); }

void Object::detachChild(Object* child, std::unique_ptr<Object>& out) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
    if (it == children_.end()) return;
    out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    if (scene_) scene_->structureChanged();
}

void Object::removeDestroyedChildren() {
    if (destroyedChildren_) {
        std::erase_if(children_, [](auto& c) { return c->destroyed(); });
        destroyedChildren_ = false;
    }
    for (auto& c : children_) c->removeDestroyedChildren();
}

void Object::attachToScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->attachToScene(s);
}

Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->destroyed()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Object::markTransformDirty() {
    worldDirty_ = true;
    version_ = ++g_transformVersion;
    if (transformWatched_)
        for (auto& c : components_) c->transformChanged();
    for (auto& c : children_) c->markTransformDirty();
}

void Object::setLocalPosition(const vec3& p) {
    localPosition_ = p;
    markTransformDirty();
}
void Object::setLocalRotation(const quat& q) {
    localRotation_ = glm::normalize(q);
    markTransformDirty();
}
void Object::setLocalScale(const vec3& s) {
    localScale_ = s;
    markTransformDirty();
}
vec3 Object::localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
void Object::setLocalEulerAngles(const vec3& d) { setLocalRotation(quatFromEulerDegrees(d)); }

const mat4& Object::worldMatrix() const {
    if (worldDirty_) {
        mat4 local = glm::translate(mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

uint64_t Object::transformVersion() const { return version_; }

vec3 Object::position() const { return vec3(worldMatrix()[3]); }

quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setPosition(const vec3& world) {
    if (parent_) {
        setLocalPosition(vec3(glm::inverse(parent_->worldMatrix()) * vec4(world, 1.0f)));
    } else {
        setLocalPosition(world);
    }
}

void Object::setRotation(const quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Component* Object::addComponent(std::unique_ptr<Component> c) {
    if (!c->owner()) {
        const ClassInfo* info = Registry::instance().find(std::type_index(typeid(*c)));
        c->bind(this, info);
    } else {
        c->bind(this, &c->classInfo());
    }
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (scene_) scene_->structureChanged();
    Engine* engine = Engine::currentOrNull();
    if (activeInHierarchy_ && engine && scene_ && scene_->live()) engine->runLifecycle({raw});
    return raw;
}

Component* Object::addComponent(const ClassInfo& cls) {
    auto c = cls.make();
    c->bind(this, &cls);
    return addComponent(std::move(c));
}

Component* Object::getByType(std::type_index type) const {
    for (auto& c : components_)
        if (std::type_index(typeid(*c)) == type) return c.get();
    return nullptr;
}

Component* Object::getByClass(std::string_view className) const {
    for (auto& c : components_)
        if (c->className() == className) return c.get();
    return nullptr;
}

}  // namespace ch
