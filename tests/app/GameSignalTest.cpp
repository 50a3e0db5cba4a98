// The built game, headless, sent SIGTERM or SIGINT while it plays a long
// scenario or runs its frame loop: it ends at once, the scripted run with the
// status the frame loop gives, and what the script wrote before is on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "prefs/PrefTestDir.h"

namespace ch {
namespace {

using namespace std::chrono_literals;
using test::PrefTestDir;

pid_t startGame(std::vector<std::string> args, const std::string& errPath) {
    const std::string content = std::string(CRUDEHAUL_TEST_DIR) + "/../content";
    args.insert(args.begin(), {CRUDEHAUL_EXE, "--headless", "--content", content});
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        (void)err;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(CRUDEHAUL_EXE, argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when it was still running after `limit` (then killed).
int waitAtMost(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void waitFor(const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
}

TEST(GameSignal, ASignalEndsAScriptedRunAsItEndsTheFrameLoopSavingFirst) {
    PrefTestDir dir;
    const std::string err = dir.path("err.txt");
    // The frame loop, running until stopped.
    const pid_t loop = startGame({"--prefs", dir.path("loop.sqlite3")}, err);
    waitFor([&] { return test::readBytes(err).find("running headless") != std::string::npos; });
    kill(loop, SIGTERM);
    const int loopStatus = waitAtMost(loop, 10s);
    EXPECT_EQ(loopStatus, 0) << test::readBytes(err);

    // Line 2k-1 writes N = k and line 2k runs a frame; then a day of frames.
    std::string script;
    constexpr int kWrites = 2000;
    for (int k = 1; k <= kWrites; ++k) script += "set pref N int " + std::to_string(k) + "\nframes 1\n";
    script += "frames 5184000\n";
    test::writeBytes(dir.path("long.scenario"), script);
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string prefs = dir.path(std::string("script-") + std::to_string(sig) + ".sqlite3");
        const pid_t game = startGame({"--script", dir.path("long.scenario"), "--prefs", prefs}, err);
        waitFor([&] { return access(prefs.c_str(), F_OK) == 0; });
        std::this_thread::sleep_for(300ms);
        kill(game, sig);
        EXPECT_EQ(waitAtMost(game, 10s), loopStatus) << test::readBytes(err);
        // Stopped before line L: the last value written is L / 2, saved even
        // when no frame came after it to commit it.
        std::smatch m;
        const std::string said = test::readBytes(err);
        ASSERT_TRUE(std::regex_search(said, m, std::regex(":([0-9]+): stopped by a signal"))) << said;
        const int written = std::stoi(m[1]) / 2;
        test::writeBytes(dir.path("check.scenario"), written > 0 ? "expect pref N == " + std::to_string(written) + "\n"
                                                                 : "expect pref N absent\n");
        EXPECT_EQ(waitAtMost(startGame({"--script", dir.path("check.scenario"), "--prefs", prefs}, err), 60s), 0)
            << test::readBytes(err) << "(stopped at line " << m[1] << ")";
    }
}

}  // namespace
}  // namespace ch
