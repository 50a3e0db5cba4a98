#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/EngineHarness.h"
#include "engine/Recorder.h"
#include "core/LoadError.h"
#include "core/Registry.h"
#include "core/SceneLibrary.h"
#include "core/SceneTemplate.h"
#include "core/Scene.h"
#include "core/ui/UIButton.h"

namespace ch::test {
namespace {

struct BadScene {
    const char* what;
    std::string yaml;
    const char* where;    // "line:column" in bad.yaml, or "file.yaml:line:column"
    std::string message;  // part of the message
};

void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }

// Shares a handler name with TestRecorder, so a class-less "ping" is ambiguous
// on an object that carries both; the pingless one has only "pong".
struct SecondPing : Component {
    void ping() { log().push_back("second.ping"); }
    void pong() { log().push_back("second.pong"); }
};
const Registration<SecondPing> secondPing("TestSecondPing",
                                          [](auto& c) { c.handler("ping", &SecondPing::ping).handler("pong", &SecondPing::pong); });
struct SecondPingless : SecondPing {};
const Registration<SecondPingless> secondPingless("TestSecondPingless",
                                                  [](auto& c) { c.handler("pong", &SecondPingless::pong); });

// Objects each the only child of the one before, `levels` deep.
std::string deepObjects(int levels) {
    std::string yaml = "objects:\n";
    for (int i = 0; i < levels; ++i)
        yaml += std::string(2 * i, ' ') + "  - name: N\n" + std::string(2 * i, ' ') + "    children:\n";
    return yaml;
}

class SceneLoaderErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderErrors, NamesFileLineColumnAndProblem) {
    const BadScene& c = GetParam();
    try {
        SceneLibrary::parseText(c.yaml, "bad.yaml", fixtureContent());
        FAIL() << c.what << ": no error";
    } catch (const LoadError& e) {
        const std::string msg = e.what();
        // A problem inside a prefab is reported in the prefab's own file.
        const std::string where = std::string(c.where).find(".yaml") != std::string::npos
                                      ? std::string(c.where)
                                      : std::string("bad.yaml:") + c.where;
        EXPECT_NE(msg.find(where + ": "), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
        // Whatever bytes the file holds, the line has none a terminal would take as its own.
        EXPECT_TRUE(std::all_of(msg.begin(), msg.end(), [](unsigned char b) { return b >= 0x20 && b < 0x7f; }))
            << "printable: " << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    ::testing::Values(
        BadScene{"malformed", "objects:\n  - name: [unclosed\n", "3:1", "malformed YAML"},
        BadScene{"tab indent", "objects:\n\t- name: A\n", "2:2", "malformed YAML"},
        BadScene{"unknown class", "objects:\n  - name: A\n    components:\n      NoSuchThing: {}\n", "4:7",
                 "unknown component class 'NoSuchThing'"},
        BadScene{"unknown field", "objects:\n  - name: A\n    components:\n      TestRecorder: { lable: x }\n",
                 "4:23", "TestRecorder has no field 'lable'"},
        BadScene{"wrong type", "objects:\n  - name: A\n    components:\n      TestRecorder: { logUpdates: 7 }\n",
                 "4:35", "expected true or false"},
        BadScene{"wrong transform", "objects:\n  - name: A\n    position: [1, 2]\n", "3:15", "list of 3 numbers"},
        BadScene{"path nowhere",
                 "objects:\n  - name: A\n    components:\n      TestRecorder: { other: A/Missing }\n", "4:30",
                 "reference 'A/Missing' leads nowhere"},
        BadScene{"self-including prefab", "objects:\n  - prefab: Loop1\n", "prefabs/Loop2.yaml:4:15",
                 "prefab 'Loop1' includes itself (Loop1 -> Loop2 -> Loop1)"},
        BadScene{"scene path the scene lacks", "objects:\n  - prefab: Wired\n", "prefabs/Wired.yaml:5:42",
                 "other: reference '/Hud/Gas' leads nowhere in bad.yaml"},
        BadScene{"missing prefab", "objects:\n  - prefab: Nope\n", "2:13", "no prefab 'Nope'"},
        BadScene{"unknown key", "objects:\n  - name: A\n    colour: red\n", "3:5", "unknown key 'colour'"},
        BadScene{"no name", "objects:\n  - tag: Player\n", "2:5", "without a 'name'"},
        BadScene{"not a map", "- just\n- a list\n", "1:1", "a scene file is a map"},
        BadScene{"override nowhere",
                 "objects:\n  - prefab: Panel\n    overrides:\n      Missing: { active: false }\n", "4:7",
                 "override path 'Missing' leads nowhere"},
        BadScene{"unknown top-level key", "objekts:\n  - name: A\nobjects: []\n", "1:1",
                 "unknown key 'objekts' (expected objects)"},
        BadScene{"call to no such handler",
                 "objects:\n  - name: A\n    components:\n      TestRecorder: {}\n"
                 "      UIButton: { target: A, call: TestRecorder.pong }\n",
                 "5:36", "button call 'TestRecorder.pong': TestRecorder has no handler 'pong' (it has later, ping, pingOther)"},
        BadScene{"release call to no such handler",
                 "objects:\n  - name: A\n    components:\n      TestRecorder: {}\n"
                 "      UIButton: { target: A, call: ping, release: pong }\n",
                 "5:51", "button call 'pong': no component of its target 'A' has a handler 'pong'"},
        BadScene{"call to an unknown class",
                 "objects:\n  - name: A\n    components:\n      UIButton: { target: A, call: NoSuchClass.Back }\n",
                 "4:36", "button call 'NoSuchClass.Back': unknown class 'NoSuchClass'"},
        BadScene{"call not Class.handler",
                 "objects:\n  - name: A\n    components:\n      UIButton: { target: A, call: Test.Recorder.ping }\n",
                 "4:36", "button call 'Test.Recorder.ping': not Class.handler"},
        BadScene{"class-less call no component of the target has",
                 "objects:\n  - name: A\n    components:\n      UIButton: { target: A, call: ping }\n", "4:36",
                 "button call 'ping': no component of its target 'A' has a handler 'ping'"},
        BadScene{"class-less call two components of the target have",
                 "objects:\n  - name: A\n    components:\n      UIButton: { target: B, call: ping }\n"
                 "  - name: B\n    components:\n      TestRecorder: {}\n      TestSecondPing: {}\n",
                 "4:36",
                 "button call 'ping': 2 components of its target 'B' have a handler 'ping' (TestRecorder, "
                 "TestSecondPing): name one as Class.ping"},
        BadScene{"class-less call on the target inside a prefab override",
                 "objects:\n  - prefab: Panel\n    overrides:\n      Caption:\n"
                 "        components: { UIButton: { target: PanelRoot/Caption, call: pong } }\n",
                 "5:68", "no component of its target 'PanelRoot/Caption' has a handler 'pong'"},
        BadScene{"call on a target without the class",
                 "objects:\n  - name: A\n    components:\n      UIButton: { target: B, call: TestRecorder.ping }\n"
                 "  - name: B\n",
                 "4:36", "button call 'TestRecorder.ping': its target 'B' has no TestRecorder component"},
        BadScene{"call wrong inside a prefab override",
                 "objects:\n  - prefab: Panel\n    overrides:\n      Caption:\n"
                 "        components: { UIButton: { target: PanelRoot/Caption, call: TestRecorder.pong } }\n",
                 "5:68", "TestRecorder has no handler 'pong'"},
        BadScene{"missing model",
                 "objects:\n  - name: A\n    components:\n      MeshRenderer: { model: no_such_truck }\n", "4:30",
                 "MeshRenderer.model: no file models/no_such_truck.yaml"},
        BadScene{"missing texture",
                 "objects:\n  - name: A\n    components:\n      UIImage: { texture: logo.png }\n", "4:27",
                 "UIImage.texture: no file textures/logo.png"},
        BadScene{"missing animation file",
                 "objects:\n  - name: A\n    components:\n      Animation: { clips: [Door] }\n", "4:27",
                 "Animation.clips: no file animations/Door.yaml"},
        BadScene{"lists nested past the YAML reader's limit", "objects: " + std::string(3000, '[') + "\n", "1:259",
                 "lists and maps nested too deeply: the YAML reader's depth limit (500) is passed here"},
        BadScene{"blocks nested past the YAML reader's limit", deepObjects(300), "498:505",
                 "lists and maps nested too deeply: the YAML reader's depth limit (500) is passed here"},
        BadScene{"objects nested past the loader's limit", deepObjects(70), "132:135",
                 "objects nested too deeply: at most 64 levels of children"},
        BadScene{"NUL byte", std::string("objects:\n  - name: A\0B\n", 23), "2:12", "a NUL byte here"},
        BadScene{"bytes that are not UTF-8 in a key", "objects:\n  - name: A\n    colour\xff\xfe: red\n", "3:5",
                 "unknown key 'colour\\xff\\xfe' in object"},
        BadScene{"bytes that are not UTF-8 in what the YAML reader says", "objects:\n  - name: \"\\\xc3\"\n", "2:14",
                 "malformed YAML: unknown escape character: \\xc3"},
        BadScene{"control characters in a value", "objects:\n  - name: A\n    position: [\"\x1b[2J\", 0, 0]\n",
                 "3:16", "got \"\\x1b[2J\""},
        BadScene{"empty file", "", "1:1", "the file is empty"},
        BadScene{"file of comments only", "# to do\n\n", "1:1", "the file is empty (nothing but comments"},
        BadScene{"twin sibling names a path goes through",
                 "objects:\n  - name: Hud\n  - name: Hud\n    children:\n      - name: Gas\n  - name: A\n"
                 "    components:\n      TestRecorder: { other: Hud/Gas }\n  - name: B\n"
                 "    components:\n      TestRecorder: { other: Hud/Gas }\n",
                 "3:5", "a second object named 'Hud' beside the one at 2:5: paths cannot tell them apart"},
        BadScene{"a child beside the prefab's own child of that name, overridden",
                 "objects:\n  - prefab: Panel\n    children:\n      - name: Caption\n"
                 "    overrides:\n      Caption: { active: false }\n",
                 "4:9", "a second object named 'Caption' beside the one at " + fixtureContent() + "/prefabs/Panel.yaml:6:7"},
        BadScene{"number written with hundreds of digits",
                 "objects:\n  - name: A\n    position: [" + std::string("1797693134862315") + std::string(293, '0') +
                     ", 0, 0]\n",
                 "3:16", "1.79769e+308 is not a number from -1000000 to 1000000"},
        BadScene{"integer past its range", "objects:\n  - name: A\n    components:\n      Canvas: { order: 1e10 }\n",
                 "4:24", "got \"1e10\" (outside -2147483648 to 2147483647)"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A bare handler name goes to the one component of the target that has it,
// whichever class that is; the class-qualified form still picks by class.
TEST(SceneLoader, ClasslessButtonCallsReachTheOneComponentWithThatHandler) {
    struct Case {
        const char* button;
        const char* logged;
    };
    const Case cases[] = {{"Ping", "B.ping"}, {"Pong", "second.pong"}, {"Qualified", "B.ping"}};
    EngineHarness h;
    h.engine->loadNow("ClasslessCalls");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        log().clear();
        EXPECT_TRUE(h.find(c.button)->get<UIButton>()->press());
        EXPECT_EQ(log(), std::vector<std::string>{c.logged});
    }
}

TEST(SceneLoader, MissingSceneFileNamesTheFile) {
    SceneLibrary lib(fixtureContent());
    try {
        lib.get("NoSuchScene");
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/NoSuchScene.yaml:1:1: no scene named 'NoSuchScene'"),
                  std::string::npos)
            << e.what();
    }
}

TEST(SceneLoader, GarbageNeverCrashes) {
    // Bytes that are not YAML, deep nesting and odd scalars all end in a LoadError.
    const std::string inputs[] = {std::string("\xff\xfe\x00\x01", 4), std::string(5000, '['), "objects: 5",
                                  "objects:\n  - name: A\n    children: 3\n", "objects:\n  - 12\n", "&a [*a]"};
    for (const auto& in : inputs) {
        try {
            SceneLibrary::parseText(in, "fuzz.yaml", fixtureContent());
        } catch (const LoadError&) {
        }
    }
}

TEST(SceneLoader, PrefabReferencesAndOverridesResolveInTheirOwnFiles) {
    EngineHarness h;
    log().clear();
    h.engine->loadNow("Lifecycle");
    Object* panel = h.find("Panel");
    ASSERT_NE(panel, nullptr);
    Object* caption = h.find("Panel/Caption");
    ASSERT_NE(caption, nullptr);
    // Inside the prefab, paths start at the prefab's root ("." is the root).
    EXPECT_EQ(panel->get<Recorder>()->other.get(), caption);
    // The scene's override sets a field with a path from the scene root.
    EXPECT_EQ(caption->get<Recorder>()->label, "Overridden");
    EXPECT_EQ(caption->get<Recorder>()->other.get(), h.find("A/A1"));
}

TEST(SceneLoader, APrefabsScenePathsResolveInTheSceneThatUsesItUnlessRewired) {
    const auto t = SceneLibrary::parseText("objects:\n  - name: Hud\n    children: [{ name: Gas }]\n"
                                           "  - prefab: WiredPair\n    name: Pair\n",
                                           "wired.yaml", fixtureContent());
    Scene scene("wired");
    instantiateTemplate(*t, scene);
    auto other = [&](const char* path) { return scene.find(path)->get<Recorder>()->other.get(); };
    EXPECT_EQ(other("Pair/First"), scene.find("Hud/Gas"));
    EXPECT_EQ(other("Pair/First/Inner"), scene.find("Pair/First"));
    // Settings made over the prefab win, whether their path is the file's own or the scene's.
    EXPECT_EQ(other("Pair/Second"), scene.find("Pair/First"));
    EXPECT_EQ(other("Pair/Second/Inner"), scene.find("Hud"));
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

TEST(SceneLoader, ScenesParsedAheadLoadTheSameAndReportTheirErrorsAtTheirLoad) {
    EngineHarness h;
    h.engine->start();  // boots "Empty" and parses the other fixture scenes ahead
    try {
        h.engine->loadNow("Broken");
        FAIL() << "a broken scene loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/Broken.yaml:5:7: unknown component class 'NoSuchClass'"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(h.engine->scene().name(), "Empty") << "a failed load leaves the scene as it was";
    h.engine->loadNow("Lifecycle");
    EXPECT_NE(h.find("Panel/Caption"), nullptr);
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

TEST(SceneLoader, OneParseNamesEveryProblemOfTheFileOnce) {
    // Three problems in three objects, and one inside a prefab used twice.
    const char* yaml =
        "objects:\n"
        "  - name: A\n"
        "    components:\n"
        "      TestRecorder: { lable: x }\n"
        "  - name: B\n"
        "    components:\n"
        "      UIButton: { target: A, call: TestRecorder.pong }\n"
        "  - name: C\n"
        "    components:\n"
        "      TestRecorder: { other: Nowhere }\n"
        "  - prefab: Panel\n"
        "    overrides: { Caption: { components: { TestRecorder: { logUpdates: 7 } } } }\n"
        "  - prefab: BadPanel\n"
        "  - prefab: BadPanel\n"
        "    name: BadPanel2\n";
    try {
        SceneLibrary::parseText(yaml, "bad.yaml", fixtureContent());
        FAIL() << "no error";
    } catch (const LoadError& e) {
        const std::vector<std::string> want{
            "bad.yaml:4:23: TestRecorder has no field 'lable'",
            "bad.yaml:12:71: expected true or false, got \"7\"",
            fixtureContent() + "/prefabs/BadPanel.yaml:5:21: TestRecorder has no field 'lable'",
            "bad.yaml:10:30: other: reference 'Nowhere' leads nowhere",
            "bad.yaml:7:36: button call 'TestRecorder.pong': TestRecorder has no handler 'pong' (it has later, ping, pingOther)",
        };
        EXPECT_EQ(e.lines(), want);
    }
}

struct HandOff : Component {};
const Registration<HandOff> handOff("TestHandOff", [](auto& c) { c.loadsScene("Next"); });
struct HandOffGone : Component {};
const Registration<HandOffGone> handOffGone("TestHandOffGone", [](auto& c) { c.loadsScene("Gone"); });

std::string handOffContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/handoff"; }

std::vector<std::string> loadErrors(EngineHarness& h, const std::string& scene) {
    try {
        h.engine->loadNow(scene);
    } catch (const LoadError& e) {
        return e.lines();
    }
    return {};
}

TEST(ScenePrefetch, TheFirstLoadAfterTheBootRefusesABrokenSceneTheGameNeeds) {
    EngineHarness h(handOffContent(), "Boot");
    h.engine->start();  // boots fine
    h.frames(2);        // and parses every scene ahead once its first picture is up
    const auto errors = loadErrors(h, "Fine");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handoff/scenes/Next.yaml:4:23: TestRecorder has no field 'lable'"), std::string::npos)
        << errors[0];
    EXPECT_EQ(h.engine->scene().name(), "Boot") << "the boot card is as far as it goes";
    EXPECT_EQ(loadErrors(h, "Fine"), errors) << "and stays refused";
}

TEST(ScenePrefetch, TheFirstLoadAfterTheBootNamesASceneTheGameNeedsThatHasNoFile) {
    EngineHarness h(handOffContent(), "BootGone");
    h.engine->start();
    h.frames(2);
    const auto errors = loadErrors(h, "Fine");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handoff/scenes/BootGone.yaml:4:7: TestHandOffGone loads scene 'Gone', which has no file"),
              std::string::npos)
        << errors[0];
}

// A content folder of its own whose Hub scene leads to Next and not to Far;
// gone at the end of the test.
struct HubFolder {
    std::filesystem::path dir;
    HubFolder(const char* name, const std::string& next, const std::string& far)
        : dir(std::filesystem::path(::testing::TempDir()) / name) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        write("Hub.yaml", "objects:\n  - name: Hub\n    components:\n      TestHandOff: {}\n");
        write("Next.yaml", "objects:\n  - name: " + next + "\n");
        write("Far.yaml", "objects:\n  - name: " + far + "\n");
    }
    ~HubFolder() { std::filesystem::remove_all(dir); }
    void write(const char* scene, const std::string& body) const { std::ofstream(dir / "scenes" / scene) << body; }
};

// A scene file changed on disk shows whether the library kept its parse.
TEST(ScenePrefetch, OnlyTheScenesReachableNextStayParsed) {
    const HubFolder folder("crudehaul-scene-keep", "Old", "Old");
    EngineHarness h(folder.dir.string(), "Hub");
    h.engine->start();
    h.frames(2);
    ASSERT_EQ(loadErrors(h, "Hub"), std::vector<std::string>{});
    // Hub leads to Next, not to Far: Next's parse is kept, Far's dropped.
    folder.write("Next.yaml", "objects:\n  - name: New\n");
    folder.write("Far.yaml", "objects:\n  - name: New\n");
    ASSERT_EQ(loadErrors(h, "Next"), std::vector<std::string>{});
    EXPECT_NE(h.find("Old"), nullptr) << "Next was parsed ahead and kept for the load";
    ASSERT_EQ(loadErrors(h, "Far"), std::vector<std::string>{});
    EXPECT_NE(h.find("New"), nullptr) << "Far was dropped and read again";
}

// Freed memory goes back between frames: after a scene load, and once the
// parses ahead are all done; not again every frame, and never beside a parse.
TEST(ScenePrefetch, FreedMemoryGoesBackAfterLoadsAndParseBatchesOnly) {
    const HubFolder folder("crudehaul-memory-back", "Next", "Far");
    EngineHarness h(folder.dir.string(), "Hub");
    Engine& e = *h.engine;
    auto framesUntilQuiet = [&] {
        for (int i = 0; i < 5000 && e.library().parsing(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.frames(1);
        }
        h.frames(1);
    };
    e.start();
    h.frames(1);
    EXPECT_EQ(e.memoryReturns(), 1) << "the boot scene's load, after its first picture";
    h.frames(1);  // the parses ahead start
    framesUntilQuiet();
    EXPECT_EQ(e.memoryReturns(), 2) << "once for the batch of parses ahead";
    h.frames(5);
    EXPECT_EQ(e.memoryReturns(), 2) << "not every frame";
    e.loadNow("Far");
    framesUntilQuiet();
    const long afterLoad = e.memoryReturns();
    EXPECT_GE(afterLoad, 3);
    EXPECT_LE(afterLoad, 4) << "the load, and the neighbours it parses again";
    e.returnMemorySoon();
    EXPECT_EQ(e.memoryReturns(), afterLoad);
    h.frames(1);
    EXPECT_EQ(e.memoryReturns(), afterLoad + 1) << "asked for: at the end of the next quiet frame";
}

// Hub leads to a Next big enough that its parse takes a good part of a second.
struct BigNextFolder : HubFolder {
    explicit BigNextFolder(const char* name) : HubFolder(name, "Small", "Far") {
        std::string body = "objects:\n";
        for (int i = 0; i < 40000; ++i) body += "  - { name: O" + std::to_string(i) + ", tag: T }\n";
        write("Next.yaml", body);
    }
};

template <class Done>
bool framesUntil(EngineHarness& h, Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.frames(1);
    }
    return done();
}

// With a player at the screen, the first load after the boot waits for the
// check of the scenes the game needs while frames go on; the main thread
// never sits in a parse on the worker.
TEST(ScenePrefetch, AWindowedLoadWaitsForTheParseAheadWhileFramesGoOn) {
    const BigNextFolder folder("crudehaul-scene-wait");
    EngineHarness h(folder.dir.string(), "Hub");
    EngineConfig c = h.engine->config();
    c.simulatedClock = false;  // as in a window
    h.engine = std::make_unique<Engine>(c, h.prefs, std::make_unique<HeadlessWindow>(),
                                        std::make_unique<HeadlessRenderer>());
    Engine& e = *h.engine;
    e.start();
    h.frames(2);  // Next's parse is handed to the worker
    ASSERT_TRUE(e.library().parsing());
    e.requestLoad("Far");
    h.frames(1);
    EXPECT_EQ(e.scene().name(), "Hub") << "the load waits while Next is parsed on the worker";
    EXPECT_TRUE(framesUntil(h, [&] { return e.scene().name() == "Far"; }));
    EXPECT_FALSE(e.library().parsing()) << "and happens once the parse is done";
}

// A parse that a load made unwanted runs on without the load waiting for it.
TEST(ScenePrefetch, ALoadNeverWaitsForTheParseOfASceneItDoesNotLeadTo) {
    const BigNextFolder folder("crudehaul-scene-unwanted");
    EngineHarness h(folder.dir.string(), "Hub");
    Engine& e = *h.engine;
    e.start();
    h.frames(2);
    ASSERT_TRUE(framesUntil(h, [&] { return !e.library().parsing(); }));
    e.loadNow("Far");  // settles; Far leads nowhere, so Next's template goes
    e.loadNow("Hub");  // Hub leads to Next: parsed ahead again
    ASSERT_TRUE(e.library().parsing());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the worker is on it
    e.loadNow("Far");
    EXPECT_TRUE(e.library().parsing()) << "Far's load waited for Next's parse";
    EXPECT_TRUE(framesUntil(h, [&] { return !e.library().parsing(); }));
    ASSERT_EQ(loadErrors(h, "Next"), std::vector<std::string>{});
    EXPECT_NE(h.find("O39999"), nullptr);
}

TEST(ScenePrefetch, WithoutParsingAheadEachSceneAnswersForItselfOnly) {
    EngineHarness h(handOffContent(), "Boot");
    h.engine->loadNow("Boot");
    EXPECT_EQ(loadErrors(h, "Fine"), std::vector<std::string>{});
    EXPECT_EQ(loadErrors(h, "Unneeded").size(), 1u);
}

}  // namespace
}  // namespace ch::test
