#pragma once
// What the level drives (autopilot, touch, cross-country) share: a mode scene
// opened as a returning player with every level open and one truck chosen,
// with physics; lookups that name what is missing; frames run until
// something holds.
#include <stdexcept>
#include <string>

#include "engine/EngineHarness.h"
#include "core/Time.h"
#include "kit/TestBackends.h"

namespace ch::test::drive {

constexpr double kFrame = 1.0 / 60.0;

inline Object* need(EngineHarness& h, const std::string& path) {
    Object* o = h.find(path);
    if (!o) throw std::runtime_error("no object " + path + " in " + h.engine->scene().name());
    return o;
}

inline void press(EngineHarness& h, const std::string& path, const char* handler) {
    if (!h.engine->callHandler(*need(h, path), handler)) throw std::runtime_error(path + " has no handler " + handler);
}

// Game seconds until `done` holds, at most `limit`; false if it never did.
template <class Done>
bool runUntil(EngineHarness& h, double limit, Done done, double& took) {
    const double from = Time::time();
    while (Time::time() - from < limit) {
        h.engine->frame(kFrame);
        if (done()) {
            took = Time::time() - from;
            return true;
        }
    }
    took = limit;
    return false;
}

template <class Done>
bool runUntil(EngineHarness& h, double limit, Done done) {
    double took = 0;
    return runUntil(h, limit, done, took);
}

// The scene's prefs as a player who has every level of mode `mode` open and
// drives `truck`; then physics, the start and one frame.
inline void openMode(EngineHarness& h, int mode, int truck) {
    const std::string m = mode == 1 ? "" : "2";
    h.prefs.setInt(mode == 1 ? "Restart" : "Restart2", 1);
    h.prefs.setInt("1CH", truck == 1);
    h.prefs.setInt("2CH", truck == 2);
    h.prefs.setInt("3CH", truck == 3);
    for (int n = 2; n <= 10; ++n) h.prefs.setInt(m + "Lock" + std::to_string(n), 1);
    h.engine->setPhysics(makePhysicsWorld());
    h.engine->start();
    h.frames(1);
}

}  // namespace ch::test::drive
