#pragma once
// The miniature mode scenes of tests/fixtures/levels ("Environment" for mode 1,
// "Environment2" for mode 2) on a headless engine with a memory store. The
// store is set up before start(), as a player arrives with it.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHarness.h"
#include "core/AdService.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/vehicle/ChaseCamera.h"
#include "core/vehicle/VehicleController.h"

namespace ch::test {

inline std::string levelsContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/levels"; }

struct ModeScene : EngineHarness {
    explicit ModeScene(int mode = 1, const std::string& scene = "")
        : EngineHarness(levelsContent(), scene.empty() ? (mode == 1 ? "Environment" : "Environment2") : scene),
          mode(mode) {
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
    }
    void start() { engine->start(); }
    // The store as a mode scene meets it on the way in: the flag and the level.
    void enter(int restart, int level) {
        prefs.setInt(restartKey(), restart);
        prefs.setInt(levelKey(), level);
        start();
    }

    int mode;
    const char* levelKey() const { return mode == 1 ? "Level" : "Level2"; }
    const char* restartKey() const { return mode == 1 ? "Restart" : "Restart2"; }
    const char* otherLevelKey() const { return mode == 1 ? "Level2" : "Level"; }
    const char* otherRestartKey() const { return mode == 1 ? "Restart2" : "Restart"; }
    std::string lockKey(int n) const { return (mode == 1 ? "Lock" : "2Lock") + std::to_string(n); }
    std::string otherLockKey(int n) const { return (mode == 1 ? "2Lock" : "Lock") + std::to_string(n); }
    std::string sceneName() { return engine->scene().name(); }

    Object& at(const std::string& path) {
        Object* o = find(path);
        if (!o) throw std::runtime_error("no object " + path + " in " + sceneName());
        return *o;
    }
    bool on(const std::string& path) { return at(path).activeSelf(); }
    std::string world(int n) { return "Levels/Level" + std::to_string(n); }
    std::string truck(int n) { return "Trucks/OilTanker" + std::to_string(n); }
    VehicleController& controller(int n) { return *at(truck(n)).get<VehicleController>(); }
    // The one component of that class on the object at `path`.
    template <class T = Component>
    T& component(const std::string& path, const std::string& cls) {
        Component* c = at(path).getByClass(cls);
        if (!c) throw std::runtime_error("no " + cls + " on " + path);
        return dynamic_cast<T&>(*c);
    }
    void call(Component& c, const std::string& handler) {
        if (!engine->callHandler(c, handler)) throw std::runtime_error("no handler " + handler);
    }
    void seconds(double s) { frames(int(std::lround(s * 60.0))); }
    // An object outside the scene's layout that trigger volumes can be told
    // about, carrying `tag`.
    Object& probe(const std::string& name, const std::string& tag) {
        Object* o = engine->scene().addRoot(std::make_unique<Object>(name));
        o->setTag(tag);
        return *o;
    }
    // What the physics step reports when `other` enters or leaves `volume`.
    void enter(const std::string& volume, Object& other) { engine->dispatchTrigger(at(volume), other, true); }
    void leave(const std::string& volume, Object& other) { engine->dispatchTrigger(at(volume), other, false); }
    bool banner(BannerSlot slot) { return AdService::current().bannerVisible(slot); }
    int gameplayBreaks() { return AdService::current().interstitialRequests() + AdService::current().videosShown(); }
};

// Empties a reference field, as a scene that leaves it out would.
inline void unwire(Component& c, const std::string& field) {
    const FieldInfo* f = c.classInfo().field(field);
    if (!f) throw std::runtime_error("no field " + field + " on " + c.className());
    f->set(c, FieldValue(RefPath{}), {});
}

// The steps of a handler, in the order it must take them, each as a test of
// whether it has happened. A handler that ended early has done a prefix.
struct Steps {
    std::vector<std::pair<std::string, std::function<bool()>>> steps;
    void add(std::string name, std::function<bool()> done) { steps.emplace_back(std::move(name), std::move(done)); }
    // How many steps from the first have happened; -1 when a later step has
    // happened while an earlier one has not (the order is wrong).
    int donePrefix(std::string* outOfOrder = nullptr) const {
        size_t n = 0;
        while (n < steps.size() && steps[n].second()) ++n;
        for (size_t i = n; i < steps.size(); ++i)
            if (steps[i].second()) {
                if (outOfOrder) *outOfOrder = steps[i].first + " happened before " + steps[n].first;
                return -1;
            }
        return int(n);
    }
    // The index of the step named `name`.
    int index(const std::string& name) const {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].first == name) return int(i);
        throw std::runtime_error("no step " + name);
    }
};

}  // namespace ch::test
