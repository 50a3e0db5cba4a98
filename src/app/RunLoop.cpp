#include "app/RunLoop.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "app/DemoReport.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/PrefStore.h"
#include "core/ScenarioHooks.h"
#include "core/ScenarioRunner.h"
#include "core/Time.h"
#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSystem.h"
#include "core/render/RenderQuality.h"
#include "core/ui/NoticeOverlay.h"

namespace ch {

namespace {
// Changes the player made could not be written before quitting (named on stderr).
constexpr int kExitUnsaved = 3;
constexpr double kFrame = 1.0 / 60.0;
// Behind another window a few frames a second will do.
constexpr double kAwayFrame = 1.0 / 20.0;
}  // namespace

RunLoop::RunLoop(RunOptions options, PrefStore& prefs, Backends backends, RunStats& stats, FramePacer::Timing timing)
    : options_(std::move(options)),
      prefs_(prefs),
      backends_(std::move(backends)),
      stats_(stats),
      timing_(std::move(timing)),
      saveNotice_(prefs) {
    if (options_.demoLevel > 0) {
        attract_.emplace(options_.demoLevel, options_.demoMode);
        attract_->prepare(prefs_);  // the keys the mode scene reads on its way in
    }
    EngineConfig config;
    config.contentDir = options_.contentDir;
    config.headless = options_.headless;
    config.simulatedClock = options_.headless;
    config.repeatable = !options_.script.empty() || options_.frames >= 0;
    config.adTests = options_.adTests;
    if (options_.demo) config.bootScene = "TestTrack";
    if (!options_.bootScene.empty()) config.bootScene = options_.bootScene;
    if (attract_) config.bootScene = attract_->scene();
    engine_ = std::make_unique<Engine>(config, prefs_, std::move(backends_.window), std::move(backends_.renderer));
    engine_->addOverlay(&saveNotice_);
    notices_ = std::make_unique<NoticeOverlay>(*engine_);
    engine_->addOverlay(notices_.get());
    engine_->setPhysics(std::move(backends_.physics));
}

RunLoop::~RunLoop() = default;

// The sound file is complete once the run is over, whichever way it ends.
bool RunLoop::closeAudioFile() {
    std::string error;
    if (options_.audioOut.empty() || audioFile_.close(error)) return true;
    std::fprintf(stderr, "crudehaul: --audio-out: %s\n", error.c_str());
    return false;
}

// The demo's first frame starts the truck's controller; the autopilot takes it from there.
bool RunLoop::startAutopilot() {
    std::string error;
    engine_->frame(kFrame);
    if (vehicleAutopilot(true, error)) return true;
    std::fprintf(stderr, "crudehaul: no demo: %s\n", error.c_str());
    return false;
}

int RunLoop::run(const std::function<bool()>& stopped) {
    std::string error;
    if (!options_.audioOut.empty()) {
        // Every clip made before the first frame, so the file is the same on every run.
        AudioLibrary::makeAndKeepAll();
        if (!audioFile_.open(options_.audioOut, Audio::mixer(), error)) {
            std::fprintf(stderr, "crudehaul: --audio-out: %s\n", error.c_str());
            return 2;
        }
        engine_->afterFrame = [this](double dt) { audioFile_.frame(dt); };
    }
    try {
        if (!options_.script.empty()) {
            runner_ = std::make_unique<ScenarioRunner>(*engine_, options_.script);
            if (!runner_->load(options_.scriptText, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            engine_->start();
            return runScript(stopped);
        }
        return runFrames(stopped);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

int RunLoop::runScript(const std::function<bool()>& stopped) {
    if (options_.demo && !startAutopilot()) return 2;
    // Scripted runs advance a fixed 1/60 s a frame, so they repeat exactly.
    prepareSounds(options_.headless);
    runner_->stopWhen(stopped);
    int rc = runner_->run(kFrame);
    if (runner_->stopped())
        std::fprintf(stderr, "%s:%d: stopped by a signal\n", options_.script.c_str(), runner_->stoppedAt());
    if (!closeAudioFile() && rc == 0) rc = 1;
    // Unsaved changes are named as the store closes.
    return prefs_.flushNow() ? rc : kExitUnsaved;
}

int RunLoop::runFrames(const std::function<bool()>& stopped) {
    Engine& engine = *engine_;
    // With a window, broken content is shown on the boot card until the
    // player quits; headless runs end with it at once.
    const bool problemsOnScreen = !options_.headless;
    std::optional<LoadError> refused;
    try {
        engine.start();
    } catch (const LoadError& e) {
        if (!problemsOnScreen) throw;
        refused.emplace(e);
    }
    if (options_.demo && !refused && !startAutopilot()) return 2;
    // --frames steps a fixed 1/60 s a frame (screenshots, repeatable runs);
    // otherwise frames follow real time, paced to the display or --fps.
    // A headless demo plays a minute of game time, watchable as it goes.
    long frames = options_.frames;
    const double seconds = options_.seconds, fps = options_.fps;
    const bool headlessDemo = (options_.demo || attract_) && options_.headless;
    if (headlessDemo && frames < 0 && seconds <= 0) frames = 60 * 60;
    std::optional<DemoReport> demoReport;
    if (headlessDemo) demoReport.emplace(isatty(STDERR_FILENO) != 0);
    FramePacer pacer(fps > 0 ? fps : 1000.0, timing_);
    const bool fixedStep = frames >= 0;
    double elapsed = 0;
    // Frames that keep running long step the tier down, unless the player
    // picked one (or the run steps a fixed time and must repeat).
    loop_.emplace(engine, backends_, stats_, options_.headless, std::max(pacer.periodSeconds(), 1.0 / 60.0),
                  !requestedTier() && !fixedStep);
    if (startSound) loop_->startSound = startSound;
    if (problemsOnScreen) loop_->showProblemsOnScreen();
    if (refused) loop_->refuse(*refused);
    bool interrupted = false;
    for (long n = 0; !engine.quitRequested && (frames < 0 || n < frames); ++n) {
        if (stopped()) {
            interrupted = true;
            break;
        }
        const double dt = pacer.beginFrame();
        elapsed += dt;
        if (seconds > 0 && elapsed >= seconds) break;
        loop_->frame(dt, fixedStep ? kFrame : dt);
        if (attract_) attract_->frame(engine);
        if (demoReport) demoReport->frame(Time::time(), stderr);
        // Vsync paces only frames that present: a standing picture is not
        // presented, and its frames are held to the rate like any.
        if (fps > 0 && (!fixedStep || headlessDemo))
            pacer.endFrame(loop_->drew() && engine.window().presentWaits(), engine.away() ? kAwayFrame : 0.0);
    }
    if (!closeAudioFile()) return 1;
    if (demoReport) {
        DemoEnding ending = demoReport->measured();
        ending.planned = frames >= 0 ? frames / 60.0 : std::max(seconds, 0.0);
        ending.interrupted = interrupted;
        if (attract_) attract_->describe(engine, ending);
        std::fprintf(stderr, "%s%s\n", demoReport->lineEnd(), DemoReport::lastWords(ending).c_str());
    }
    if (options_.stats) std::printf("%s\n", stats_.report(engine.renderer().stats(), engine.framesDrawn).c_str());
    std::string error;
    if (!options_.screenshot.empty() && !engine.renderer().screenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
        return 1;
    }
    if (!loop_->problems().empty()) return 2;  // named on stderr as they came
    return prefs_.flushNow() ? 0 : kExitUnsaved;
}

}  // namespace ch
