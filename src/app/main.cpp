// The crudehaul program: options, backends (desktop or headless), then the run.
#include <CLI/CLI.hpp>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Backends.h"
#include "app/ContentCheck.h"
#include "app/ManPage.h"
#include "app/NumberOption.h"
#include "app/RunLoop.h"
#include "app/RunStats.h"
#include "app/WindowSize.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/Numbers.h"
#include "core/PrefStore.h"
#include "core/TextFile.h"
#include "core/render/RenderQuality.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/sqlite/SqlitePrefStorage.h"

namespace {

// The handler does nothing but set this flag, since little else may be done inside a signal
// handler; the run loop picks it up through the lambda at the end of main().
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// An installed game keeps its content in ../share/crudehaul/content beside
// the binary, wherever the tree was put; the build's own binary runs from the
// source tree. An installed one without its content says so (`problem`)
// rather than quietly playing the builder's source tree.
std::string defaultContentDir(std::string& problem) {
    std::error_code ec;
    // The error-code overloads keep a missing /proc or folder from throwing; if the link cannot be
    // read, the search goes straight to the source tree.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the binary: /usr/bin/crudehaul gives /usr/share/crudehaul/content. The
        // folder counts only if it has scenes/ inside.
        const auto installed = exe.parent_path().parent_path() / "share" / "crudehaul" / "content";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed.string();
#ifdef CRUDEHAUL_BUILD_DIR
        // A binary outside the build folder is taken as installed. A failed comparison, such as
        // when the build folder no longer exists, also yields false and so counts as installed.
        if (!std::filesystem::equivalent(exe.parent_path(), CRUDEHAUL_BUILD_DIR, ec)) {
            problem = "no content at " + installed.string() +
                      ": this installed copy lacks its share/crudehaul/content (install it again, or name a "
                      "content folder with --content DIR)";
            return "";
        }
#endif
    }
    if (std::filesystem::is_directory(CRUDEHAUL_SOURCE_CONTENT "/scenes", ec)) return CRUDEHAUL_SOURCE_CONTENT;
    // The last resort is relative to the working directory and is not checked here.
    return "content";
}

}  // namespace

// Goes from the cheap to the costly: options are parsed and checked against one another, then
// --man-page and --check can finish the program before a signal handler, a preference store or a
// backend exists. Only then are those set up and handed to the run loop, whose result is the exit
// code. Refusals on the way return 2.
int main(int argc, char** argv) {
    ch::RunStats runStats;
    // Only dates and characters follow the player's locale; every number the
    // game reads or writes stays in the classic form whatever LC_NUMERIC says.
    std::setlocale(LC_TIME, "");
    std::setlocale(LC_CTYPE, "");

    CLI::App cli{"Crude Haul: drive a loaded oil tanker to the finish before the clock runs out."};
    bool headless = false, window = false;
    // contentProblem must be declared before contentDir, whose initializer writes to it. The
    // problem is only printed after parsing, so --help, --man-page and an explicit --content work
    // without installed content.
    std::string script, prefsPath, contentProblem, contentDir = defaultContentDir(contentProblem), screenshot;
    // -1 stands for "not given"; 0 is a valid request that runs no frames.
    long frames = -1;
    double seconds = -1, fps = 60;
    bool stats = false, demo = false;
    // This default does not pass through the option's check, so it has to be a size
    // parseWindowSize accepts: the result is dereferenced later without a test.
    std::string sizeText = "1280x720";
    cli.add_flag("--headless", headless, "run without a window or sound device (tests, servers)");
    cli.add_flag("--window", window, "open the game window (the default)");
    cli.add_option("--script", script, "run a scenario script, then exit with its result")
        ->check(CLI::ExistingFile)->option_text("FILE");
    // The option itself is kept because prefsPath alone cannot tell an absent --prefs from one
    // given an empty name.
    CLI::Option* prefsOption =
        cli.add_option("--prefs", prefsPath, "preference store file (default: $XDG_DATA_HOME/crudehaul/prefs.sqlite3)")
            ->option_text("PATH");
    cli.add_option("--content", contentDir, "content folder with scenes/, prefabs/, ...")
        ->check(CLI::ExistingDirectory)->option_text("DIR");
    cli.add_option("--screenshot", screenshot, "write a PNG of the picture after --frames frames, then exit")
        ->option_text("FILE");
    cli.add_option("--size", sizeText, "window (or headless screen) size, WIDTHxHEIGHT; 2400x1080 shows 20:9")
        ->check([](const std::string& v) {
            // CLI11 takes an empty string from a check as success and any other text as the error
            // to show.
            std::string why;
            return ch::parseWindowSize(v, &why) ? std::string() : why;
        })
        ->option_text("WxH");
    cli.add_flag("--demo", demo, "attract demo: the autopilot drives a truck round the test track");
    int demoLevel = 0;
    cli.add_option("--demo-level", demoLevel,
                   "attract demo on level N (1-10) of mode 1 (or of --demo-mode), played from a throwaway store: the save is not touched")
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
    // Starts from the engine's own default, so a run without the flag keeps whatever the build
    // chose.
    bool adTests = ch::EngineConfig{}.adTests;
    cli.add_flag("--ad-tests", adTests, "show the AD TESTS button in the settings, to check the advertising (on in developer builds)");
    cli.add_option("--frames", frames, "run this many frames of 1/60 s each, then exit")
        ->check([](const std::string& v) { return ch::numberOptionProblem(v, 0, ch::kMaxRunFrames, true); })
        ->option_text("N");
    cli.add_option("--seconds", seconds, "run this many seconds of real time, then exit")
        ->check([](const std::string& v) {
            // The range check lets 0 through, as its limits are inclusive, so zero is refused
            // separately; "0.0" gets the same message. A range problem is reported first.
            const std::string why = ch::numberOptionProblem(v, 0, ch::kMaxRunSeconds, false);
            return why.empty() && ch::parseNumber(v) == 0.0 ? "expected a number above 0, not \"0\"" : why;
        })
        ->option_text("S");
    cli.add_option("--fps", fps, "frame rate to hold where the display does not set one (0: as fast as it goes)")
        ->check([](const std::string& v) { return ch::numberOptionProblem(v, 0, 1000, false); })->option_text("N");
    // The man page is made from this table as the game is built (hidden from --help).
    std::string manTemplate;
    cli.add_option("--man-page", manTemplate, "print the man page made from TEMPLATE and this table")->group("");
    try {
        cli.parse(argc, argv);
        // Rules between options can only be tested once all are parsed. Thrown inside the try,
        // they end in the same message and exit code as a mistyped option.
        if (headless && window) throw CLI::ValidationError("--headless and --window exclude each other");
        // Only a run with a set number of frames has a definite picture to write.
        if (!screenshot.empty() && frames < 0) throw CLI::ValidationError("--screenshot needs --frames N");
        if (!audioOut.empty() && !headless) throw CLI::ValidationError("--audio-out needs --headless");
        if (prefsOption->count() > 0 && prefsPath.empty())
            throw CLI::ValidationError("--prefs needs a file name; leave the option out for the default file");
    } catch (const CLI::CallForHelp&) {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or asking for help would exit with 2.
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("crudehaul %s\n", CRUDEHAUL_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "crudehaul: %s (see --help)\n", e.what());
        return 2;
    }
    // Comes before the content test, so the page can be made where no content is in place.
    if (!manTemplate.empty()) {
        std::ifstream in(manTemplate);
        std::stringstream text;
        text << in.rdbuf();
        // Reading through rdbuf() does not change the state of `in`, so this tells whether the
        // file opened; an empty template is accepted.
        if (!in) {
            std::fprintf(stderr, "crudehaul: --man-page: cannot read %s\n", manTemplate.c_str());
            return 2;
        }
        std::printf("%s", ch::manPage(cli, text.str(), CRUDEHAUL_VERSION).c_str());
        return 0;
    }
    // Empty when defaultContentDir gave up and no --content replaced its answer.
    if (contentDir.empty()) {
        std::fprintf(stderr, "crudehaul: %s\n", contentProblem.c_str());
        return 2;
    }
    if (check) return ch::checkContent(contentDir);
    // The text passed the same parser as an option check, so a tier is there. Requesting one also
    // keeps RunLoop from stepping the tier by measured frames.
    if (!quality.empty()) ch::requestTier(ch::parseTier(quality));

    // From here a signal ends the run as quitting does, saving first; the
    // run loop looks for it between frames, scripted or not.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The attract demo plays from a throwaway store of its own.
    std::unique_ptr<ch::PrefStore> prefs;
    try {
        // With --demo-level the store is made without a path, and --prefs is not consulted.
        prefs = demoLevel > 0 ? std::make_unique<ch::PrefStore>()
                              : ch::openPrefStore(prefsPath.empty() ? ch::defaultPrefsPath() : prefsPath);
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
    // A scripted run is left out, so its standard error does not start with this notice.
    if (headless && script.empty())
        std::fprintf(stderr, "crudehaul: running headless (no window, no sound)%s\n",
                     frames < 0 ? "; stop with Ctrl+C" : "");

    ch::RunOptions run;
    run.contentDir = contentDir;
    run.bootScene = sceneName;
    run.headless = headless;
    run.adTests = adTests;
    run.frames = frames;
    run.seconds = seconds;
    run.fps = fps;
    run.demo = demo;
    run.demoLevel = demoLevel;
    run.demoMode = demoMode;
    run.stats = stats;
    run.screenshot = screenshot;
    run.audioOut = audioOut;
    if (!script.empty()) {
        ch::ReadRefusal refusal;
        // The option check only saw that the file exists; reading it can still fail, and then the
        // run ends before the engine is made.
        const auto text = ch::readTextFile(script, refusal);
        if (!text) {
            std::fprintf(stderr, "crudehaul: --script: %s: %s\n", script.c_str(), refusal.why.c_str());
            return 2;
        }
        // RunLoop tells a scripted run by this name, not by the text, so an empty script file is
        // still run as a script.
        run.script = script;
        run.scriptText = *text;
    }
    // The loop keeps references to the store and the statistics, so both must be declared before
    // it and be destroyed after it. The options and backends are moved in and not used here again.
    ch::RunLoop loop(std::move(run), *prefs, std::move(backends), runStats);
    return loop.run([] { return g_stop != 0; });
}
