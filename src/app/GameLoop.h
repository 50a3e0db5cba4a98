#pragma once
// One frame of the running game, the same on the desktop and in the browser:
// the tier stepping with measured frame times, the engine's frame, the sound
// started once the first picture is up, and the sound card resting while the
// player is away. Pacing is the caller's (a sleep on the desktop, the
// browser's animation callback on the web).
#include "app/Layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Backends.h"
#include "app/RunStats.h"
#include "core/render/TierGovernor.h"
#include "core/ui/ProblemCard.h"

namespace ch {

class Engine;
class Scene;
struct LoadError;

class GameLoop {
public:
    // `period`: the frame time aimed at; `governTier`: whether measured frames
    // may step the tier (not when the player picked one, nor in fixed-step runs).
    GameLoop(Engine& engine, Backends& backends, RunStats& stats, bool headless, double period, bool governTier);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;  // startSound holds this
    GameLoop& operator=(const GameLoop&) = delete;

    // `dt`: real seconds since the last frame began; `step`: the time the
    // engine runs (dt, or a fixed 1/60 s in repeatable runs).
    void frame(double dt, double step);

    // A run with a window: content the game cannot play leaves the player on
    // the boot card with the problems shown until they quit, instead of the
    // LoadError ending the run from frame() (headless runs and scripts end at once).
    void showProblemsOnScreen() { showProblems_ = true; }
    // The content was refused (by the boot scene, or a scene load in frame()):
    // the problems go to standard error and onto the card.
    void refuse(const LoadError& e);
    // What was refused, line by line; empty while the content is fine.
    const std::vector<std::string>& problems() const { return problems_; }
    const ProblemCard* problemCard() const { return card_.get(); }
    // Whether the last frame presented a picture.
    bool drew() const { return drew_; }

    // Opens the sound device and makes every clip; called once, after the
    // first picture. Tests put their own here to see when it comes.
    std::function<void()> startSound;

private:
    Engine& engine_;
    Backends& backends_;
    RunStats& stats_;
    const bool headless_;
    std::optional<TierGovernor> governor_;
    const Scene* governedScene_ = nullptr;
    long frames_ = 0;
    double busy_ = -1;  // the last frame's work, in seconds
    bool drew_ = false;
    bool soundsStarted_ = false;
    bool showProblems_ = false;
    std::vector<std::string> problems_;
    std::unique_ptr<ProblemCard> card_;
};

}  // namespace ch
