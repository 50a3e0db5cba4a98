// The real game, headless, playing a script that claims the bonus and changes
// settings and ownership every frame, killed with SIGKILL at random moments,
// again and again on one store: every value committed before the kill reads
// back, each frame's keys land together, and the file stays sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "PlaySession.h"
#include "prefs/PrefTestDir.h"
#include "core/DateTimeText.h"
#include "backends/sqlite/SqlitePrefStorage.h"

namespace ch {
namespace {

using test::PrefTestDir;

constexpr int kFramesPerRun = 6000;  // more than a run lasts before its kill

// Frame k of run r: a claim (P += 50, CLICK2, H), then N, S and PURCH2.
std::string script(int base) {
    std::string s = "wait 3.1\n";
    for (int k = 1; k <= kFramesPerRun; ++k) {
        s += "press Credit.TwoStarButton\nset pref N int " + std::to_string(base + k) + "\nset pref S int " +
             std::to_string(k % 2) + "\nset pref PURCH2 int 1\nframes 1\n";
    }
    return s;
}

pid_t startGame(const std::string& scriptPath, const std::string& prefs, const std::string& errPath) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        (void)err;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LC_ALL", "C", 1);
        const std::string content = std::string(CRUDEHAUL_TEST_DIR) + "/../content";
        execl(CRUDEHAUL_EXE, CRUDEHAUL_EXE, "--headless", "--script", scriptPath.c_str(), "--prefs", prefs.c_str(),
              "--content", content.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Snapshot {
    std::map<std::string, std::string> keys;  // every key as text, as a reader finds it
    bool sound = false;
};

Snapshot read(const std::string& path) {
    Snapshot s;
    s.sound = test::query(path, "PRAGMA integrity_check") == std::vector<std::string>{"ok"};
    for (const std::string& row : test::query(path, "SELECT key, coalesce(int_value, text_value) FROM prefs")) {
        const size_t bar = row.find('|');
        if (bar != std::string::npos) s.keys[row.substr(0, bar)] = row.substr(bar + 1);
    }
    return s;
}

int64_t num(const Snapshot& s, const std::string& key) {
    auto it = s.keys.find(key);
    return it == s.keys.end() ? 0 : std::stoll(it->second);
}

struct Tally {
    int kills = 0, frozenKills = 0, valuesLost = 0, runsEndedAlone = 0;
};

// Kills the game `kills` times. Every other kill first freezes it (SIGSTOP) and
// copies the files as they are at that instant: what the store then reads after
// the kill must be exactly that copy, committed values included.
Tally killRepeatedly(int kills, unsigned seed) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3"), scriptPath = dir.path("kill.scenario");
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(0, 400);
    Tally t;
    // How long the game takes, here and now, from its start to its first frame of
    // play: a run of the same script cut to that frame, on a store of its own.
    test::writeBytes(scriptPath, "wait 3.1\npress Credit.TwoStarButton\nframes 1\n");
    const auto started = std::chrono::steady_clock::now();
    int bootStatus = 0;
    waitpid(startGame(scriptPath, dir.path("boot.sqlite3"), dir.path("err.txt")), &bootStatus, 0);
    const auto bootTime = std::chrono::steady_clock::now() - started;  // its exit included: a margin
    EXPECT_TRUE(WIFEXITED(bootStatus) && WEXITSTATUS(bootStatus) == 0) << test::readBytes(dir.path("err.txt"));
    Snapshot before = read(path);
    for (int run = 0; t.kills < kills && run < kills * 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " seed " + std::to_string(seed));
        const int base = (run + 1) * 100000;
        test::writeBytes(scriptPath, script(base));
        const pid_t pid = startGame(scriptPath, path, dir.path("err.txt"));
        // Most kills land once the game is playing and committing, however slow a
        // loaded machine makes its start; every fourth lands within the start, in
        // the open of the store or the boot.
        const auto boot = std::chrono::duration_cast<std::chrono::milliseconds>(bootTime);
        const auto delay = run % 4 == 0 ? std::chrono::milliseconds(delayMs(rng) * boot.count() / 400)
                                        : boot + std::chrono::milliseconds(delayMs(rng));
        std::this_thread::sleep_for(delay);
        const bool frozen = run % 2 == 1;
        Snapshot atKill;
        if (frozen) {
            kill(pid, SIGSTOP);
            int st = 0;
            waitpid(pid, &st, WUNTRACED);
            if (WIFSTOPPED(st)) atKill = read(test::copyOnDisk(path, dir.path("frozen.sqlite3")));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) {
            ++t.runsEndedAlone;  // finished or failed before the kill: say why if it failed
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::readBytes(dir.path("err.txt"));
        } else {
            ++t.kills;
            t.frozenKills += frozen && !atKill.keys.empty();
        }
        const Snapshot after = read(path);
        EXPECT_TRUE(after.sound) << "integrity_check after the kill";
        if (frozen && !atKill.keys.empty() && WIFSIGNALED(status)) {
            for (const auto& [key, value] : atKill.keys) {
                auto it = after.keys.find(key);
                if (it == after.keys.end() || it->second != value) ++t.valuesLost;
            }
        }
        // Each frame's keys together: the claims paid match the frames counted.
        const int64_t n = num(after, "N");
        const int64_t frames = n > base ? n - base : 0;
        if (frames > 0) {
            EXPECT_EQ(num(after, "P"), num(before, "P") + 50 * frames) << "N " << n;
            EXPECT_EQ(num(after, "S"), frames % 2);
            EXPECT_EQ(num(after, "PURCH2"), 1);
            const std::string h = after.keys.count("H") ? after.keys.at("H") : "";
            EXPECT_TRUE(parseLocalDateTime(h).has_value()) << h;
        } else {
            // Killed before its first frame of play; only the bonus check's own
            // "CLICK2" may have been written while the menu came up.
            auto withoutClick = [](std::map<std::string, std::string> k) {
                k.erase("CLICK2");
                return k;
            };
            EXPECT_EQ(withoutClick(after.keys), withoutClick(before.keys)) << "changed without a frame";
        }
        // Nothing committed earlier went missing.
        for (const auto& [key, value] : before.keys) EXPECT_TRUE(after.keys.count(key)) << key;
        if (testing::Test::HasFailure()) break;
        before = after;
    }
    EXPECT_EQ(test::readBytes(dir.path("err.txt")).find("moved it to"), std::string::npos) << "a store was refused";
    return t;
}

TEST(PrefKill, FiftyRandomKillsOfThePlayingGameLoseNoCommittedValue) {
    const Tally t = killRepeatedly(50, 20261225);
    EXPECT_EQ(t.kills, 50);
    EXPECT_GT(t.frozenKills, 10) << "too few kills found anything written";
    EXPECT_EQ(t.valuesLost, 0);
    RecordProperty("frozen_and_compared", t.frozenKills);
    RecordProperty("kills", t.kills);
    RecordProperty("values_lost", t.valuesLost);
}

// Under the long-running label: ctest -L long.
TEST(LongRunning, AThousandRandomKillsOfThePlayingGameLoseNoCommittedValue) {
    const Tally t = killRepeatedly(1000, unsigned(std::random_device{}()));
    EXPECT_EQ(t.kills, 1000);
    EXPECT_EQ(t.valuesLost, 0);
    RecordProperty("kills", t.kills);
    RecordProperty("values_lost", t.valuesLost);
    std::printf("kills survived: %d (%d frozen and compared), values lost: %d\n", t.kills, t.frozenKills, t.valuesLost);
}

}  // namespace
}  // namespace ch
