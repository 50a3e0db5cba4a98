// Model files: the format, its one-line errors, and every shipped model.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/LoadError.h"
#include "backends/yaml/ModelFile.h"

using namespace ch;

namespace {

TEST(ModelFile, ReadsPartsWithDefaults) {
    // The second part leaves out size and tint, so the checks below see their defaults.
    const Model m = parseModelText(R"(parts:
  - primitive: box
    size: [2, 1, 6]
    position: [0, 1.5, 0]
    color: "#ff8000"
    tint: true
  - primitive: cylinder
    rotation: [0, 0, 90]
    color: [0.1, 0.1, 0.1]
)",
                                   "truck.yaml");
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.parts[0].primitive, Primitive::Box);
    EXPECT_EQ(m.parts[0].size, vec3(2, 1, 6));
    EXPECT_TRUE(m.parts[0].tint);
    EXPECT_NEAR(m.parts[0].color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m.parts[1].primitive, Primitive::Cylinder);
    EXPECT_EQ(m.parts[1].size, vec3(1.0f));
    EXPECT_FALSE(m.parts[1].tint);
    // A color of three numbers is opaque.
    EXPECT_FLOAT_EQ(m.parts[1].color.a, 1.0f);
    // The part matrix turns the unit cylinder (along y) onto the x axis.
    const vec3 top = vec3(m.parts[1].matrix() * vec4(0, 0.5f, 0, 1));
    // A turn of 90 degrees about z sends (0, 0.5, 0) to (-0.5, 0, 0); abs accepts either end of
    // the x axis.
    EXPECT_NEAR(std::abs(top.x), 0.5f, 1e-5f);
    EXPECT_NEAR(top.y, 0.0f, 1e-5f);
}

TEST(ModelFile, RejectsBadFilesWithFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"parts:\n  - primitive: pyramid\n", "m.yaml:2:16: unknown primitive \"pyramid\""},
        {"parts:\n  - primitive: box\n    size: [1, 2]\n", "m.yaml:3:11: size must be a list of 3 numbers"},
        {"parts:\n  - primitive: box\n    colour: [1, 0, 0]\n", "m.yaml:3:5: unknown key 'colour'"},
        {"parts:\n  - size: [1, 1, 1]\n", "m.yaml:2:5: part without 'primitive'"},
        {"parts:\n  - primitive: box\n    position: [0, high, 0]\n", "m.yaml:3:19: position must be a number"},
        {"parts:\n  - primitive: box\n    color: \"#12345\"\n", "m.yaml:3:12: color must be"},
        {"parts: []\n", "m.yaml:1:8: 'parts' must be a list of at least one part"},
        {"shapes:\n  - primitive: box\n", "m.yaml:1:1: unknown key 'shapes'"},
        {"parts:\n  - primitive: box\n    size: [1, 1, 1\n", "m.yaml:"},
    };
    for (const Case& c : cases) {
        try {
            parseModelText(c.text, "m.yaml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << msg;
            // The prefix test above ignores the tail, so a line break there needs its own check.
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
}

TEST(ModelFile, MissingFileSaysSo) {
    EXPECT_THROW(parseModelFile("/nonexistent/models/none.yaml"), LoadError);
}

TEST(ModelFile, EveryShippedModelLoads) {
    const std::filesystem::path dir = std::filesystem::path(CRUDEHAUL_SOURCE_CONTENT) / "models";
    // Fatal, because directory_iterator would throw on a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int count = 0;
    // Looks at this folder alone and does not descend into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".yaml") continue;
        ++count;
        try {
            const Model m = parseModelFile(entry.path().string());
            EXPECT_FALSE(m.parts.empty()) << entry.path();
            // Building the mesh inside the try means a LoadError thrown from it is also reported,
            // and the loop goes on to the next file.
            EXPECT_GT(m.mesh().triangleCount(), 0u);
        } catch (const LoadError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // Keeps an empty folder from passing.
    EXPECT_GT(count, 0);
}

}  // namespace
