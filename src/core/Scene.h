#pragma once
// The objects of one loaded scene (or of the persistent root), and the flat
// scene-order list of their components that the frame walks.
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"

namespace ch {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    Object* addRoot(std::unique_ptr<Object> o);
    std::unique_ptr<Object> takeRoot(Object* o);
    // Object by a path of names from the scene root ("Canvas/Menu/Play").
    Object* find(std::string_view path) const;

    // Components in scene order: depth first, parents before children.
    const std::vector<Component*>& componentsInOrder();
    // The same, less the components known to have no per-frame step.
    const std::vector<Component*>& updatersInOrder();
    void updatersChanged() { updatersDirty_ = true; }
    void structureChanged() {
        orderDirty_ = true;
        updatersDirty_ = true;
        ++structureVersion_;
    }
    // Goes up whenever objects or components are added, moved or destroyed.
    uint64_t structureVersion() const { return structureVersion_; }
    // Frees objects destroyed during the frame.
    void collectDestroyed();
    void markHasDestroyed() { hasDestroyed_ = true; }
    // Set once the scene's first lifecycle pass has run; objects switched on
    // after that run their steps at once.
    bool live() const { return live_; }
    void setLive(bool on) { live_ = on; }

private:
    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Component*> order_;
    bool orderDirty_ = true;
    std::vector<Component*> updaters_;
    bool updatersDirty_ = true;
    uint64_t structureVersion_ = 0;
    bool hasDestroyed_ = false;
    bool live_ = false;
};

}  // namespace ch
