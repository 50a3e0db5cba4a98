#pragma once
// The desktop's run, from the engine's start to its exit code: the boot
// scene, then a scenario script or the loop of frames (a fixed 1/60 s each,
// or real time paced to the display, slow while the player is away), and
// what is written out at the end. The window comes in the backends and the
// clock as the pacer's timing, so tests run it on fakes of both.
#include "app/Layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AttractDemo.h"
#include "app/AudioOut.h"
#include "app/Backends.h"
#include "app/FramePacer.h"
#include "app/GameLoop.h"
#include "app/RunStats.h"
#include "core/ui/SaveNotice.h"

namespace ch {

class Engine;
class NoticeOverlay;
class PrefStore;
class ScenarioRunner;

struct RunOptions {
    std::string contentDir;
    std::string bootScene;  // empty: the boot card
    bool headless = false;
    bool adTests = false;
    long frames = -1;       // this many frames of a fixed 1/60 s, then stop; -1: real time
    double seconds = -1;    // this many real seconds, then stop
    double fps = 60;        // where the display sets no pace; 0: as fast as it goes
    bool demo = false;      // the autopilot round the test track
    int demoLevel = 0;      // the attract demo on this level (its store prepared here)
    int demoMode = 1;       // of this mode
    bool stats = false;
    std::string screenshot;
    std::string audioOut;
    std::string script, scriptText;  // a scenario: its file name and its lines
};

class RunLoop {
public:
    // `stats`: made at the very start of main(), where "first picture" counts from.
    RunLoop(RunOptions options, PrefStore& prefs, Backends backends, RunStats& stats,
            FramePacer::Timing timing = FramePacer::systemTiming());
    ~RunLoop();

    // Runs to the end and returns the exit code. `stopped` is asked between
    // frames (a signal): the run then ends as the player quitting would,
    // saving first, in scripted runs too.
    int run(const std::function<bool()>& stopped);

    Engine& engine() { return *engine_; }
    // Opens the sound device and makes the clips, once the first picture is
    // up; tests see when.
    std::function<void()> startSound;

private:
    int runScript(const std::function<bool()>& stopped);
    int runFrames(const std::function<bool()>& stopped);
    bool startAutopilot();
    bool closeAudioFile();

    RunOptions options_;
    PrefStore& prefs_;
    Backends backends_;
    RunStats& stats_;
    FramePacer::Timing timing_;
    std::optional<AttractDemo> attract_;
    SaveNotice saveNotice_;  // outlives the engine that draws it
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<NoticeOverlay> notices_;  // gone before the engine, which draws nothing as it goes
    AudioOut audioFile_;
    std::unique_ptr<ScenarioRunner> runner_;
    std::optional<GameLoop> loop_;
};

}  // namespace ch
