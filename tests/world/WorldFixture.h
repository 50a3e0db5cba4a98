#pragma once
// The world behaviours' fixture scenes (tests/fixtures/world) on a headless
// engine, with real physics where volumes must hear a body come in.
#include <memory>
#include <string>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "kit/TestBackends.h"

namespace ch::test {

inline std::string worldContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/world"; }
// The game's own models, prefabs and clips with scenes of their own.
inline std::string worldGameContent() { return worldContent() + "/game"; }

struct World {
    // `drawing`: a renderer that would draw, for what is only done to be seen.
    explicit World(const std::string& scene, bool physics = false, const std::string& content = worldContent(),
                   bool drawing = false)
        : h(content, scene, drawing) {
        if (physics) h.engine->setPhysics(makePhysicsWorld());
        h.engine->start();
    }
    ~World() { h.engine->timeScale = 1.0f; }
    Object& obj(const std::string& path) {
        Object* o = h.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& part(const std::string& path) {
        T* p = obj(path).get<T>();
        if (!p) throw std::runtime_error("no such part on " + path);
        return *p;
    }
    void frames(int n) { h.frames(n); }
    void seconds(double s) { h.frames(int(s * 60.0 + 0.5)); }
    void pause(bool on) { h.engine->timeScale = on ? 0.0f : 1.0f; }

    EngineHarness h;
};

}  // namespace ch::test
