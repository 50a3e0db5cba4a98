// Hostile content through the real program: `crudehaul --check` names each
// file in one clear line and exits 2, never crashing, hanging or taking the
// memory; a game start refuses a broken file it needs with the same line,
// and plays past one it does not need. Each row is the game's own content
// with one file changed or added (or a bad option); add a row per attack.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "prefs/PrefTestDir.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

// A file's hostile text, made from its text in the game's content ("" for a new file).
using Make = std::function<std::string(const std::string& original)>;

Make replaced(std::string from, std::string to) {
    return [from, to](const std::string& text) {
        std::string out = text;
        const size_t at = out.find(from);
        if (at != std::string::npos) out.replace(at, from.size(), to);
        return out;
    };
}

Make written(std::string text) {
    return [text](const std::string&) { return text; };
}

// Ten anchors, each a list of ten of the one before: a kilobyte that reads
// as `levels` powers of ten objects.
Make aliasBomb(int levels, const char* first) {
    return [levels, first](const std::string&) {
        std::string out = "objects:\n  - &a0 " + std::string(first) + "\n";
        for (int i = 1; i <= levels; ++i) {
            out += "  - &a" + std::to_string(i) + " {name: L" + std::to_string(i) + ", children: [";
            for (int k = 0; k < 10; ++k) out += (k ? ", *a" : "*a") + std::to_string(i - 1);
            out += "]}\n";
        }
        return out;
    };
}

Make repeated(const std::string& head, const std::string& line, size_t bytes) {
    return [head, line, bytes](const std::string&) {
        std::string out = head;
        out.reserve(bytes + line.size());
        while (out.size() < bytes) out += line;
        return out;
    };
}

struct Hostile {
    const char* name;
    const char* file;  // in the content folder; none for an option
    Make text;
    // The one line (for a file: after its path); the start prints it too when it refuses.
    const char* line;
    int checkExit;         // -1: no --check (an option)
    const char* startArgs; // after --headless; nullptr: no start
    int startExit;
};

const Hostile kRows[] = {
    {"TruckAtNaN", "scenes/TestTrack.yaml", replaced("position: [0, 0.1, 0]", "position: [.nan, 0.1, 0]"),
     ":52:16: \".nan\" is not a number from -1000000 to 1000000", 2, "--scene TestTrack --frames 60", 2},
    {"TerrainAmplitudeNaN", "scenes/TestTrack.yaml", replaced("amplitude: 9", "amplitude: .nan"),
     ":20:20: \".nan\" is not a number from -1000000 to 1000000", 2, "--scene TestTrack --frames 60", 2},
    {"ScaleInfinite", "scenes/TestTrack.yaml", replaced("position: [0, 0.1, 0]", "scale: [1, -.inf, 1]"),
     ":52:16: \"-.inf\" is not a number from -1000000 to 1000000", 2, nullptr, 0},
    {"PositionOverflowsAFloat", "scenes/TestTrack.yaml", replaced("position: [0, 0.1, 0]", "position: [1e39, 0.1, 0]"),
     ":52:16: \"1e39\" is not a number from -1000000 to 1000000", 2, nullptr, 0},
    {"ModelSizeInfinite", "models/barn.yaml", replaced("size: [10, 5.5, 16]", "size: [.inf, 5.5, 16]"),
     ":5:12: size must be a number from -1000000 to 1000000, not \".inf\"", 2, nullptr, 0},
    {"AnimationValueHuge", "animations/pedal.yaml", replaced("value: [0.97, 0.9, 1]", "value: [1e30, 0.9, 1]"),
     ":11:35: 'value' must be a number from -1000000 to 1000000, got \"1e30\"", 2, nullptr, 0},
    // A billion objects from a kilobyte, in a scene nothing loads.
    {"AliasBomb", "scenes/Bomb.yaml", aliasBomb(9, "{name: A}"),
     ":8:36: more than 1000000 nodes once its aliases are expanded", 2, "--frames 240", 0},
    {"AliasBombOfPrefabs", "scenes/Bomb.yaml", aliasBomb(7, "{prefab: QuitPrompt}"),
     ":8:36: more than 1000000 nodes once its aliases are expanded", 2, "--frames 240", 0},
    // Two megabytes of "0," in a field: a gigabyte of nodes.
    {"MillionNumbers", "scenes/TestTrack.yaml", replaced("amplitude: 9", "heights: [" + repeated("", "0,", 2'200'000)("") + "0]"),
     ":20:1999933: more than 1000000 nodes", 2, "--scene TestTrack --frames 60", 2},
    {"AliasInsideItsOwnAnchor", "scenes/Loop.yaml", written("objects:\n  - &a {name: A, children: [*a]}\n"),
     ":2:29: an alias inside the node it names", 2, nullptr, 0},
    // A hundred copies of the biggest prefab, some 3400 objects each.
    {"PrefabFanOut", "scenes/Fan.yaml", repeated("objects:\n", "  - {prefab: Highland}\n", 100 * 23),
     ":60:5: more than 200000 objects once its prefabs are expanded", 2, "--frames 240", 0},
    {"SceneOverSixteenMegabytes", "scenes/Huge.yaml",
     repeated("objects:\n", "  - {name: Crate, position: [1.5, 2.5, 3.5]}\n", (size_t(16) << 20) + 1),
     ":1:1: larger than 16 MB, the most a content file may hold", 2, "--frames 240", 0},
    {"FpsNaN", nullptr, nullptr, "crudehaul: --fps: expected a number from 0 to 1000, not \"nan\" (see --help)", -1,
     "--fps nan --frames 1", 2},
    {"SecondsNaN", nullptr, nullptr,
     "crudehaul: --seconds: expected a number from 0 to 86400, not \"nan\" (see --help)", -1, "--seconds nan", 2},
    {"FramesTwentyDigits", nullptr, nullptr,
     "crudehaul: --frames: expected a whole number from 0 to 5184000, not \"99999999999999999999\" (see --help)", -1,
     "--frames 99999999999999999999", 2},
};

struct ProgramRun {
    int code = -1;
    std::string err;
};

ProgramRun run(const std::string& args, const PrefTestDir& dir) {
    // A hang is a failure, not a stuck suite.
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout -s KILL 120 '" + std::string(CRUDEHAUL_EXE) + "' " + args +
                            " 2>'" + dir.path("err.txt") + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ProgramRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readBytes(dir.path("err.txt"));
    return r;
}

// The lines of `text` that contain `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

class HostileContent : public testing::TestWithParam<Hostile> {};

TEST_P(HostileContent, CheckAndStartGiveOneClearLine) {
    const Hostile& h = GetParam();
    PrefTestDir dir;
    const std::string content = dir.path("content");
    std::string args = "--content '" + content + "'";
    std::string file, expected = h.line;
    if (h.file) {
        fs::copy(CRUDEHAUL_SOURCE_CONTENT, content, fs::copy_options::recursive);
        fs::remove_all(content + "/source");  // the generator's input, not the game's
        file = content + "/" + h.file;
        const std::string original = fs::exists(file) ? readBytes(file) : "";
        const std::string text = h.text(original);
        ASSERT_NE(text, original) << "the row changes nothing in " << h.file;
        writeBytes(file, text);
        expected = file + h.line;
    } else {
        args = "--content '" CRUDEHAUL_SOURCE_CONTENT "'";
    }
    if (h.checkExit >= 0) {
        const ProgramRun check = run("--check " + args, dir);
        EXPECT_EQ(check.code, h.checkExit) << check.err;
        EXPECT_EQ(linesWith(check.err, file), std::vector<std::string>{expected}) << check.err;
    }
    if (h.startArgs) {
        const ProgramRun start = run("--headless --prefs '" + dir.path("p.sqlite3") + "' " + args + " " + h.startArgs, dir);
        EXPECT_EQ(start.code, h.startExit) << start.err;
        const std::vector<std::string> named = linesWith(start.err, h.file ? file : "crudehaul: --");
        if (h.startExit == 0) {
            EXPECT_EQ(named, std::vector<std::string>{}) << "a file the game does not need stays quiet";
        } else {
            EXPECT_EQ(named, std::vector<std::string>{expected}) << start.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileContent, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ch::test
