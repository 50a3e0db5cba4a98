// An hour of simulated play, headless, claiming the bonus and writing settings
// all along: the game's memory (RSS, sampled twice a second) levels off rather
// than growing with the commits. Under the long-running label.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "PrefTestDir.h"

namespace ch {
namespace {

long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(LongRunning, AnHourOfPlayWritingPrefsKeepsItsMemoryLevel) {
    test::PrefTestDir dir;
    const std::string scriptPath = dir.path("soak.scenario"), prefs = dir.path("prefs.sqlite3");
    std::string s = "wait 3.1\n";
    constexpr int kSteps = 60 * 60 * 6;  // every 10 frames for an hour of 60 frames a second
    for (int k = 1; k <= kSteps; ++k) {
        s += "press Credit.TwoStarButton\nset pref N int " + std::to_string(k) + "\nset pref S int " +
             std::to_string(k % 2) + "\nframes 10\n";
    }
    s += "expect pref N == " + std::to_string(kSteps) + "\nexpect pref P == " + std::to_string(50 * kSteps) + "\n";
    test::writeBytes(scriptPath, s);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string content = std::string(CRUDEHAUL_TEST_DIR) + "/../content";
        execl(CRUDEHAUL_EXE, CRUDEHAUL_EXE, "--headless", "--script", scriptPath.c_str(), "--prefs", prefs.c_str(),
              "--content", content.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<long> samples;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        const long kb = rssKb(pid);
        if (kb > 0) samples.push_back(kb);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_GE(samples.size(), 8u) << "ran too short to judge";
    // After the first quarter (content loaded, caches warm), the last quarter may
    // not sit more than 4 MB above it.
    const size_t q = samples.size() / 4;
    const long early = *std::max_element(samples.begin() + long(q), samples.begin() + long(2 * q));
    const long late = *std::max_element(samples.end() - long(q), samples.end());
    RecordProperty("rss_kb_early", int(early));
    RecordProperty("rss_kb_late", int(late));
    std::printf("rss: %ld kB after warm-up, %ld kB at the end, %zu samples\n", early, late, samples.size());
    EXPECT_LE(late, early + 4096);
}

}  // namespace
}  // namespace ch
