/*
 * Owns the root objects and caches two flat lists of raw component pointers over their tree, one
 * of all components and one of those that update. A change only marks the lists dirty, and the
 * next request rebuilds them. Objects marked destroyed are left out of a rebuild, and
 * collectDestroyed later frees them.
 */
#include "core/Scene.h"

#include <algorithm>

#include "core/Component.h"

namespace ch {

// Last root first, so objects go in the reverse of the order they came.
Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

Object* Scene::addRoot(std::unique_ptr<Object> o) {
    Object* raw = o.get();
    roots_.push_back(std::move(o));
    raw->attachToScene(this);
    structureChanged();
    raw->refreshActive(true);
    return raw;
}

std::unique_ptr<Object> Scene::takeRoot(Object* o) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == o; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Object> out = std::move(*it);
    roots_.erase(it);
    structureChanged();
    return out;
}

Object* Scene::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        // The first living root with this name decides: if the rest of the path is not under it, a
        // later root of the same name is not tried.
        if (r->name() != first || r->destroyed()) continue;
        if (slash == std::string_view::npos) return r.get();
        return r->find(path.substr(slash + 1));
    }
    return nullptr;
}

const std::vector<Component*>& Scene::componentsInOrder() {
    if (orderDirty_) {
        order_.clear();
        std::vector<Object*> stack;
        // Pushed in reverse so that the first root is popped first: roots A and B, with C and D
        // under A, come out as A, C, D, B.
        for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (o->destroyed()) continue;
            for (auto& c : o->components()) order_.push_back(c.get());
            const auto& kids = o->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
        }
        orderDirty_ = false;
    }
    return order_;
}

const std::vector<Component*>& Scene::updatersInOrder() {
    // Comes before the filter so that it reads a current list; after updatersChanged alone, no
    // tree walk is needed.
    const std::vector<Component*>& all = componentsInOrder();
    if (updatersDirty_) {
        updaters_.clear();
        for (Component* c : all)
            if (!c->noUpdate()) updaters_.push_back(c);
        updatersDirty_ = false;
    }
    return updaters_;
}

void Scene::collectDestroyed() {
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    std::erase_if(roots_, [](auto& r) { return r->destroyed(); });
    for (auto& r : roots_) r->removeDestroyedChildren();
    // Both lists may still point at components that were just freed.
    orderDirty_ = true;
    updatersDirty_ = true;
}

}  // namespace ch
