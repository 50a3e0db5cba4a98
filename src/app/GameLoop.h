#pragma once
// One frame of the running game, the same on the desktop and in the browser:
// the tier stepping down when frames run long, the engine's frame, the sound
// started once the first picture is up, and the sound card resting while the
// player is away. Pacing is the caller's (a sleep on the desktop, the
// browser's animation callback on the web).
#include <optional>

#include "app/Backends.h"
#include "app/RunStats.h"
#include "platform/render/TierGovernor.h"

namespace ch {

class Engine;
class Scene;

class GameLoop {
public:
    // `period`: the frame time aimed at; `governTier`: whether long frames may
    // step the tier down (not when the player picked one, nor in fixed-step runs).
    GameLoop(Engine& engine, Backends& backends, RunStats& stats, bool headless, double period, bool governTier);

    // `dt`: real seconds since the last frame began; `step`: the time the
    // engine runs (dt, or a fixed 1/60 s in repeatable runs).
    void frame(double dt, double step);

private:
    Engine& engine_;
    Backends& backends_;
    RunStats& stats_;
    const bool headless_;
    std::optional<TierGovernor> governor_;
    const Scene* governedScene_ = nullptr;
    long frames_ = 0;
    bool drew_ = false;
    bool soundsStarted_ = false;
};

}  // namespace ch
