#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "engine/Recorder.h"
#include "platform/LoadError.h"
#include "platform/SceneLibrary.h"

namespace ch::test {
namespace {

struct BadScene {
    const char* what;
    const char* yaml;
    const char* where;    // "line:column" in bad.yaml, or "file.yaml:line:column"
    const char* message;  // part of the message
};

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
        BadScene{"missing prefab", "objects:\n  - prefab: Nope\n", "2:13", "no prefab 'Nope'"},
        BadScene{"unknown key", "objects:\n  - name: A\n    colour: red\n", "3:5", "unknown key 'colour'"},
        BadScene{"no name", "objects:\n  - tag: Player\n", "2:5", "without a 'name'"},
        BadScene{"not a map", "- just\n- a list\n", "1:1", "a scene file is a map"},
        BadScene{"override nowhere",
                 "objects:\n  - prefab: Panel\n    overrides:\n      Missing: { active: false }\n", "4:7",
                 "override path 'Missing' leads nowhere"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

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
