// The crudehaul program: options, backends (desktop or headless), the loop.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "app/AttractDemo.h"
#include "app/AudioOut.h"
#include "app/Backends.h"
#include "app/ContentCheck.h"
#include "app/DemoReport.h"
#include "app/FramePacer.h"
#include "app/GameLoop.h"
#include "app/ManPage.h"
#include "app/RunStats.h"
#include "app/WindowSize.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/PrefStore.h"
#include "core/ScenarioHooks.h"
#include "core/ScenarioRunner.h"
#include "core/Time.h"
#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSystem.h"
#include "backends/headless/HeadlessRenderer.h"
#include "core/render/RenderQuality.h"
#include "backends/sqlite/SqlitePrefStorage.h"
#include "core/ui/NoticeOverlay.h"
#include "core/ui/SaveNotice.h"

namespace {

// Changes the player made could not be written before quitting (named on stderr).
constexpr int kExitUnsaved = 3;

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// An installed game keeps its content in ../share/crudehaul/content beside
// the binary, wherever the tree was put; the build's own binary runs from the
// source tree. An installed one without its content says so (`problem`)
// rather than quietly playing the builder's source tree.
std::string defaultContentDir(std::string& problem) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "crudehaul" / "content";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
#ifdef CRUDEHAUL_BUILD_DIR
        if (!std::filesystem::equivalent(exe.parent_path(), CRUDEHAUL_BUILD_DIR, ec)) {
            problem = "no content at " + installed.string() +
                      ": this installed copy lacks its share/crudehaul/content (install it again, or name a "
                      "content folder with --content DIR)";
            return "";
        }
#endif
    }
    if (std::filesystem::is_directory(CRUDEHAUL_SOURCE_CONTENT "/scenes", ec)) return CRUDEHAUL_SOURCE_CONTENT;
    return "content";
}

}  // namespace

int main(int argc, char** argv) {
    ch::RunStats runStats;
    // Only dates and characters follow the player's locale; every number the
    // game reads or writes stays in the classic form whatever LC_NUMERIC says.
    std::setlocale(LC_TIME, "");
    std::setlocale(LC_CTYPE, "");

    CLI::App cli{"Crude Haul: drive a loaded oil tanker to the finish before the clock runs out."};
    bool headless = false, window = false;
    std::string script, prefsPath, contentProblem, contentDir = defaultContentDir(contentProblem), screenshot;
    long frames = -1;
    double seconds = -1, fps = 60;
    bool stats = false, demo = false;
    std::string sizeText = "1280x720";
    cli.add_flag("--headless", headless, "run without a window or sound device (tests, servers)");
    cli.add_flag("--window", window, "open the game window (the default)");
    cli.add_option("--script", script, "run a scenario script, then exit with its result")
        ->check(CLI::ExistingFile)->option_text("FILE");
    CLI::Option* prefsOption =
        cli.add_option("--prefs", prefsPath, "preference store file (default: $XDG_DATA_HOME/crudehaul/prefs.sqlite3)")
            ->option_text("PATH");
    cli.add_option("--content", contentDir, "content folder with scenes/, prefabs/, ...")
        ->check(CLI::ExistingDirectory)->option_text("DIR");
    cli.add_option("--screenshot", screenshot, "write a PNG of the picture after --frames frames, then exit")
        ->option_text("FILE");
    cli.add_option("--size", sizeText, "window (or headless screen) size, WIDTHxHEIGHT; 2400x1080 shows 20:9")
        ->check([](const std::string& v) {
            std::string why;
            return ch::parseWindowSize(v, &why) ? std::string() : why;
        })
        ->option_text("WxH");
    cli.add_flag("--demo", demo, "attract demo: the autopilot drives a truck round the test track");
    int demoLevel = 0;
    cli.add_option("--demo-level", demoLevel,
                   "attract demo on level N (1-10) of mode 1, played from a throwaway store: the save is not touched")
        ->check(CLI::Range(1, 10))->option_text("N");
    int demoMode = 1;
    cli.add_option("--demo-mode", demoMode, "with --demo-level: the mode (1 or 2) whose level the autopilot plays")
        ->check(CLI::Range(1, 2))->option_text("M");
    std::string quality, sceneName;
    cli.add_option("--scene", sceneName,
                   "start in this scene instead of the boot card (with --demo: the scene to drive)")
        ->option_text("NAME");
    cli.add_option("--quality", quality, "rendering tier: low, medium or high (default: picked for the GPU)")
        ->check([](const std::string& v) {
            return ch::parseTier(v) ? std::string() : "expected low, medium or high, not \"" + v + "\"";
        })->option_text("TIER");
    std::string audioOut;
    cli.add_option("--audio-out", audioOut,
                   "with --headless: write the game's sound to this 16-bit stereo WAV file, 1/60 s a frame")
        ->option_text("FILE");
    bool check = false;
    cli.set_version_flag("--version", CRUDEHAUL_VERSION, "print the version and exit");
    cli.add_flag("--check", check, "load every content file, print each problem as file:line:column, exit 2 if any");
    cli.add_flag("--stats", stats, "print frame time, draw calls and triangles on exit");
    bool adTests = ch::EngineConfig{}.adTests;
    cli.add_flag("--ad-tests", adTests, "show the AD TESTS button in the settings, to check the advertising (on in developer builds)");
    cli.add_option("--frames", frames, "run this many frames of 1/60 s each, then exit")
        ->check(CLI::NonNegativeNumber)->option_text("N");
    cli.add_option("--seconds", seconds, "run this many seconds of real time, then exit")
        ->check(CLI::PositiveNumber)->option_text("S");
    cli.add_option("--fps", fps, "frame rate to hold where the display does not set one (0: as fast as it goes)")
        ->check(CLI::Range(0.0, 1000.0))->option_text("N");
    // The man page is made from this table as the game is built (hidden from --help).
    std::string manTemplate;
    cli.add_option("--man-page", manTemplate, "print the man page made from TEMPLATE and this table")->group("");
    try {
        cli.parse(argc, argv);
        if (headless && window) throw CLI::ValidationError("--headless and --window exclude each other");
        if (!screenshot.empty() && frames < 0) throw CLI::ValidationError("--screenshot needs --frames N");
        if (!audioOut.empty() && !headless) throw CLI::ValidationError("--audio-out needs --headless");
        if (prefsOption->count() > 0 && prefsPath.empty())
            throw CLI::ValidationError("--prefs needs a file name; leave the option out for the default file");
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("crudehaul %s\n", CRUDEHAUL_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "crudehaul: %s (see --help)\n", e.what());
        return 2;
    }
    if (!manTemplate.empty()) {
        std::ifstream in(manTemplate);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "crudehaul: --man-page: cannot read %s\n", manTemplate.c_str());
            return 2;
        }
        std::printf("%s", ch::manPage(cli, text.str(), CRUDEHAUL_VERSION).c_str());
        return 0;
    }
    if (contentDir.empty()) {
        std::fprintf(stderr, "crudehaul: %s\n", contentProblem.c_str());
        return 2;
    }
    if (check) return ch::checkContent(contentDir);
    if (!quality.empty()) ch::requestTier(ch::parseTier(quality));

    std::optional<ch::AttractDemo> attract;
    if (demoLevel > 0) attract.emplace(demoLevel, demoMode);
    std::unique_ptr<ch::PrefStore> prefs;
    try {
        if (attract) {
            prefs = std::make_unique<ch::PrefStore>();
            attract->prepare(*prefs);
        } else {
            prefs = ch::openPrefStore(prefsPath.empty() ? ch::defaultPrefsPath() : prefsPath);
        }
    } catch (const ch::PrefError& e) {
        std::fprintf(stderr, "crudehaul: %s\n", e.what());
        return 2;
    }

    ch::Backends backends;
    std::string error;
    if (!ch::createBackends(headless, *ch::parseWindowSize(sizeText), backends, error)) {
        std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
        return 2;
    }
    // Headless draws nothing; with --stats it still counts what GL would draw.
    if (headless && stats) backends.renderer = std::make_unique<ch::HeadlessRenderer>(true);
    if (headless && script.empty())
        std::fprintf(stderr, "crudehaul: running headless (no window, no sound)%s\n",
                     frames < 0 ? "; stop with Ctrl+C" : "");

    ch::EngineConfig config;
    config.contentDir = contentDir;
    config.headless = headless;
    config.simulatedClock = headless;
    config.adTests = adTests;
    if (demo) config.bootScene = "TestTrack";
    if (!sceneName.empty()) config.bootScene = sceneName;
    if (attract) config.bootScene = attract->scene();
    ch::SaveNotice saveNotice(*prefs);  // outlives the engine that draws it
    ch::Engine engine(config, *prefs, std::move(backends.window), std::move(backends.renderer));
    engine.addOverlay(&saveNotice);
    ch::NoticeOverlay notices(engine);  // gone before the engine, which draws nothing as it goes
    engine.addOverlay(&notices);
    engine.setPhysics(std::move(backends.physics));
    ch::AudioOut audioFile;
    if (!audioOut.empty()) {
        // Every clip made before the first frame, so the file is the same on every run.
        ch::AudioLibrary::makeAndKeepAll();
        if (!audioFile.open(audioOut, ch::Audio::mixer(), error)) {
            std::fprintf(stderr, "crudehaul: --audio-out: %s\n", error.c_str());
            return 2;
        }
        engine.afterFrame = [&audioFile](double dt) { audioFile.frame(dt); };
    }
    // The sound file is complete once the run is over, whichever way it ends.
    auto closeAudioFile = [&]() {
        if (audioOut.empty() || audioFile.close(error)) return true;
        std::fprintf(stderr, "crudehaul: --audio-out: %s\n", error.c_str());
        return false;
    };

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    constexpr double kFrame = 1.0 / 60.0;
    constexpr double kAwayFrame = 1.0 / 20.0;
    try {
        std::unique_ptr<ch::ScenarioRunner> runner;
        if (!script.empty()) {
            std::ifstream in(script);
            std::stringstream text;
            text << in.rdbuf();
            runner = std::make_unique<ch::ScenarioRunner>(engine, script);
            if (!runner->load(text.str(), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
        }
        // With a window, broken content is shown on the boot card until the
        // player quits; headless runs and scripts end with it at once.
        const bool problemsOnScreen = !headless && !runner;
        std::optional<ch::LoadError> refused;
        try {
            engine.start();
        } catch (const ch::LoadError& e) {
            if (!problemsOnScreen) throw;
            refused.emplace(e);
        }
        if (demo && !refused) {
            engine.frame(kFrame);  // the truck's controller is running from here
            if (!ch::vehicleAutopilot(true, error)) {
                std::fprintf(stderr, "crudehaul: no demo: %s\n", error.c_str());
                return 2;
            }
        }
        if (runner) {
            // Scripted runs advance a fixed 1/60 s a frame, so they repeat exactly.
            ch::prepareSounds(headless);
            int rc = runner->run(kFrame);
            if (!closeAudioFile() && rc == 0) rc = 1;
            // Unsaved changes are named as the store closes.
            return prefs->flushNow() ? rc : kExitUnsaved;
        }
        // --frames steps a fixed 1/60 s a frame (screenshots, repeatable runs);
        // otherwise frames follow real time, paced to the display or --fps.
        // A headless demo plays a minute of game time, watchable as it goes.
        const bool headlessDemo = (demo || attract) && headless;
        if (headlessDemo && frames < 0 && seconds <= 0) frames = 60 * 60;
        std::optional<ch::DemoReport> demoReport;
        if (headlessDemo) demoReport.emplace(isatty(STDERR_FILENO) != 0);
        ch::FramePacer pacer(fps > 0 ? fps : 1000.0);
        const bool fixedStep = frames >= 0;
        double elapsed = 0;
        // Frames that keep running long step the tier down, unless the player
        // picked one (or the run steps a fixed time and must repeat).
        ch::GameLoop loop(engine, backends, runStats, headless, std::max(pacer.periodSeconds(), 1.0 / 60.0),
                          !ch::requestedTier() && !fixedStep);
        if (problemsOnScreen) loop.showProblemsOnScreen();
        if (refused) loop.refuse(*refused);
        for (long n = 0; !engine.quitRequested && !g_stop && (frames < 0 || n < frames); ++n) {
            const double dt = pacer.beginFrame();
            elapsed += dt;
            if (seconds > 0 && elapsed >= seconds) break;
            loop.frame(dt, fixedStep ? kFrame : dt);
            if (attract) attract->frame(engine);
            if (demoReport) demoReport->frame(ch::Time::time(), stderr);
            // Behind another window a few frames a second will do.
            if (fps > 0 && (!fixedStep || headlessDemo))
                pacer.endFrame(engine.window().presentWaits(), engine.away() ? kAwayFrame : 0.0);
        }
        if (!closeAudioFile()) return 1;
        if (demoReport) {
            ch::DemoEnding ending = demoReport->measured();
            ending.planned = frames >= 0 ? frames / 60.0 : std::max(seconds, 0.0);
            ending.interrupted = g_stop != 0;
            if (attract) attract->describe(engine, ending);
            std::fprintf(stderr, "%s%s\n", demoReport->lineEnd(), ch::DemoReport::lastWords(ending).c_str());
        }
        if (stats) std::printf("%s\n", runStats.report(engine.renderer().stats(), engine.framesDrawn).c_str());
        if (!screenshot.empty() && !engine.renderer().screenshot(screenshot, error)) {
            std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
            return 1;
        }
        if (!loop.problems().empty()) return 2;  // named on stderr as they came
    } catch (const ch::LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return prefs->flushNow() ? 0 : kExitUnsaved;
}
