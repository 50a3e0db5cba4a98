// The runner's own failure paths, through the real program: a failed
// expectation, a malformed line, a line that cannot run, and runs too long
// to mean anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/ScenarioLanguage.h"
#include "core/ScenarioRunner.h"
#include "engine/EngineHarness.h"
#include "prefs/PrefTestDir.h"

namespace ch::test {
namespace {

struct ScriptRun {
    int code = -1;
    std::string err;
};

ScriptRun runScript(const std::string& script, const std::string& content = CRUDEHAUL_SOURCE_CONTENT) {
    PrefTestDir dir;
    const std::string file = dir.path("t.scenario");
    std::ofstream(file) << script;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + CRUDEHAUL_EXE + "' --headless --script '" + file +
                            "' --prefs '" + dir.path("p.sqlite3") + "' --content '" + content +
                            "' 2>&1 >/dev/null";
    ScriptRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) r.err += buf;
    const int status = p ? pclose(p) : -1;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Messages name the script by its path; compare from the file name on.
    const size_t at = r.err.find(file);
    if (at != std::string::npos) r.err.replace(at, file.size(), "t.scenario");
    return r;
}

TEST(ScenarioRunner, ExitCodesAndMessagesNameTheLine) {
    struct Case {
        const char* script;
        int code;
        const char* err;
    } cases[] = {
        {"frames 1\nexpect scene Boot\n", 0, ""},
        {"# a comment\n\nframes 1\nexpect scene Garage\n", 1, "t.scenario:4: expected scene Garage, got scene Boot\n"},
        {"expect pref P == 5\n", 1, "t.scenario:1: expected P == 5, got 0\n"},
        {"frames 1\nexpect text NoSuchClass.Field \"x\"\n", 1,
         "t.scenario:2: expected one NoSuchClass, got 0 NoSuchClass components\n"},
        {"frames 1\nfly away\n", 2, "t.scenario:2: unknown line 'fly'\n"},
        {"frames 1\nfly\xff\x1b[2J away\n", 2, "t.scenario:2: unknown line 'fly\\xff\\x1b[2J'\n"},
        {"frames -1\n", 2, "t.scenario:1: usage: frames N (0 to 5184000, a day)\n"},
        {"wait 1e300\n", 2, "t.scenario:1: usage: wait S (0 to 86400)\n"},
        {"wait 0,5\n", 2, "t.scenario:1: usage: wait S (0 to 86400)\n"},
        {"clock +1e300\n", 2, "t.scenario:1: usage: clock +S (at most a century)\n"},
        // Centuries one after another still stop where a claim time could not be written.
        {"clock -3153600000\nclock -3153600000\nframes 1\n", 2,
         "t.scenario:2: clock would leave the years 1900 to 9999\n"},
        {"expect text \"unterminated\n", 2, "t.scenario:1: unterminated quoted text\n"},
        {"frames 1\npress LoadingToMainMenu.nothing\n", 2, "t.scenario:2: LoadingToMainMenu has no handler 'nothing'\n"},
        // until: frames only as long as the expectation needs, then its last miss.
        {"until 5 expect scene MainMenu\nexpect loaded MainMenu 1\nexpect loaded Boot 1\n", 0, ""},
        {"until 1 expect scene MainMenu\n", 1, "t.scenario:1: expected scene MainMenu within 1 s, got scene Boot\n"},
        {"until 1e300 expect scene Boot\n", 2, "t.scenario:1: usage: until S expect ... (0 to 86400)\n"},
        {"until 5 frames 1\n", 2, "t.scenario:1: usage: until S expect ... (0 to 86400)\n"},
        {"until 5 expect nothing\n", 2, "t.scenario:1: unknown expectation 'nothing'\n"},
        // set position moves a truck's body with it: the next physics step keeps it there.
        {"load TestTrack\nframes 1\nset position VehicleController[OilTanker1] 0 0.1 300\nframes 30\n"
         "expect position VehicleController[OilTanker1] 0 0.1 300 1\n", 0, ""},
        {"set position VehicleController[OilTanker1] 1 2\n", 2,
         "t.scenario:1: usage: set pref KEY int N (a 32-bit integer) | set pref KEY text \"T\" | set position OBJECT X Y Z "
         "(each within a million metres)\n"},
        // A number the world cannot hold is refused before anything runs.
        {"set position VehicleController[OilTanker1] 1e39 0 0\n", 2,
         "t.scenario:1: usage: set pref KEY int N (a 32-bit integer) | set pref KEY text \"T\" | set position OBJECT X Y Z "
         "(each within a million metres)\n"},
        // The store holds 32-bit integers: one past them can never be expected.
        {"expect pref P == 2147483648\n", 2,
         "t.scenario:1: usage: expect pref KEY == N (a 32-bit integer) | expect pref KEY text \"T\" | expect pref KEY "
         "absent\n"},
        // An object by its path, whatever it carries.
        {"frames 1\nexpect active /Canvas true\n", 0, ""},
        {"frames 1\nexpect active /Canvas/NoSuch true\n", 1, "t.scenario:2: expected an object at /Canvas/NoSuch, got none\n"},
        // A bad line is found before anything runs, however late it stands.
        {"frames 1\nexpect scene Garage\nbogus\n", 2, "t.scenario:3: unknown line 'bogus'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptRun r = runScript(c.script);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
    }
}

// The README's table of lines is the runner's own table, word for word.
TEST(ScenarioRunner, TheReadmeListsEveryLineTheRunnerTakes) {
    std::ifstream in(std::string(CRUDEHAUL_TEST_DIR) + "/scenarios/README.md");
    std::string table, line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("| line | meaning |", 0) == 0) inside = true;
        if (inside && line.empty()) break;
        if (inside) table += line + "\n";
    }
    EXPECT_EQ(table, scenarioFormsMarkdown()) << "tests/scenarios/README.md: paste the table above in place of its own";
}

TEST(ScenarioRunner, ABracketedPathNamesOneOfSeveralComponents) {
    const ScriptRun ok = runScript(
        "wait 3.1\n"
        "expect scene MainMenu\n"
        "expect active MainMenuCode[Canvas/Menu].ExitPannel false\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    const ScriptRun missing = runScript("frames 1\nexpect active MainMenuCode[Canvas/Nowhere].ExitPannel false\n");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "t.scenario:2: expected one MainMenuCode[Canvas/Nowhere], got no object Canvas/Nowhere\n");
}

TEST(ScenarioRunner, CameraBodyAndAnimatorLines) {
    const std::string content = std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/runner";
    const ScriptRun ok = runScript(
        "frames 2\n"
        "expect camera Camera[Close]\n"
        "expect kinematic RigidBody true\n"
        "expect animator Animator Idle\n",
        content);
    EXPECT_EQ(ok.code, 0) << ok.err;
    struct Case {
        const char* line;
        const char* err;
    } cases[] = {
        {"expect camera Camera[Wide]", "t.scenario:2: expected the camera on Wide to draw, got the one on Close\n"},
        {"expect kinematic RigidBody false", "t.scenario:2: expected RigidBody kinematic false, got true\n"},
        {"expect animator Animator Salute", "t.scenario:2: expected animator state Salute, got \"Idle\"\n"},
        {"expect camera Animator", "t.scenario:2: expected Animator to carry a camera, got no camera\n"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = runScript(std::string("frames 2\n") + c.line + "\n", content);
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_EQ(r.err, c.err);
    }
}

// The fuzzer's frame limit: a script asking for a day of frames runs the
// limit's few and goes on with its other lines; `until` gives up at it.
TEST(ScenarioRunner, AFrameLimitCutsFramesWaitsAndUntilShort) {
    struct Case {
        const char* script;
        int code;
        long frames;
    } cases[] = {
        {"frames 10\nexpect scene Empty\n", 0, 10},
        {"frames 5184000\nwait 86400\nexpect scene Empty\n", 0, 30},
        {"wait 86400\nexpect scene Elsewhere\n", 1, 30},
        {"until 86400 expect scene Elsewhere\n", 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EngineHarness h;
        ScenarioRunner runner(*h.engine, "t.scenario");
        std::string error;
        ASSERT_TRUE(runner.load(c.script, error)) << error;
        runner.limitFrames(30, 60.0);
        h.engine->start();
        EXPECT_EQ(runner.run(1.0 / 60.0), c.code);
        EXPECT_EQ(h.engine->frameCount, c.frames);
    }
}

}  // namespace
}  // namespace ch::test
