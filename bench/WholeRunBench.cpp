// Whole runs of the game as a player meets it: the idle main menu and the
// test-track demo, each a few seconds in the real window when there is a
// display (CI runs this under Xvfb), headless otherwise. The counters are the
// --stats figures: frame times, memory, CPU and the time to the first picture.
// bench/whole-runs.sh runs the same for longer on two pinned cores.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/Numbers.h"

namespace {

#ifndef CRUDEHAUL_EXE
#define CRUDEHAUL_EXE "crudehaul"
#endif

// "fps 56.2; ... p95 16.76 ..." into name -> value for the names we report.
std::map<std::string, double> figures(const std::string& line) {
    std::map<std::string, double> out;
    std::istringstream in(line);
    std::string word, prev;
    while (in >> word) {
        while (!word.empty() && (word.back() == ';' || word.back() == ',')) word.pop_back();
        if (const auto v = ch::parseNumber(word)) out[prev] = *v;
        prev = word;
    }
    return out;
}

void wholeRun(benchmark::State& state, const char* args) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + CRUDEHAUL_EXE + "' " +
                            (display ? "--window" : "--headless") + " --stats --prefs /tmp/crudehaul-bench-" +
                            std::to_string(::getpid()) + ".sqlite3 " + args + " 2>/dev/null";
    std::string line;
    for (auto _ : state) {
        FILE* p = popen(cmd.c_str(), "r");
        char buf[1024];
        while (p && std::fgets(buf, sizeof buf, p)) line = buf;
        if (!p || pclose(p) != 0) state.SkipWithError("the game did not run");
    }
    std::remove(("/tmp/crudehaul-bench-" + std::to_string(::getpid()) + ".sqlite3").c_str());
    const auto f = figures(line);
    for (const char* name : {"fps", "p50", "p95", "p99", "worst", "RssAnon", "RssFile", "CPU", "picture"}) {
        const auto it = f.find(name);
        if (it != f.end()) state.counters[name == std::string("picture") ? "firstPictureMs" : name] = it->second;
    }
}

void BM_WholeRunMenuIdle(benchmark::State& state) { wholeRun(state, "--seconds 5"); }
void BM_WholeRunTestTrackDemo(benchmark::State& state) { wholeRun(state, "--demo --seconds 10"); }
// A level as it is played: CRUDEHAUL_BENCH_SCENE names the scene the autopilot
// drives (the test track by default), CRUDEHAUL_BENCH_QUALITY the tier.
void BM_WholeRunLevel(benchmark::State& state) {
    const char* scene = std::getenv("CRUDEHAUL_BENCH_SCENE");
    const char* quality = std::getenv("CRUDEHAUL_BENCH_QUALITY");
    std::string args = std::string("--demo --seconds 10 --scene '") + (scene && *scene ? scene : "TestTrack") + "'";
    if (quality && *quality) args += std::string(" --quality '") + quality + "'";
    state.SetLabel(scene && *scene ? scene : "TestTrack");
    wholeRun(state, args.c_str());
}
BENCHMARK(BM_WholeRunMenuIdle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WholeRunTestTrackDemo)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WholeRunLevel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
