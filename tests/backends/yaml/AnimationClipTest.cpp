// Clips on their own: sampling at and between keys for each interpolation,
// wrap modes, and the one-line errors of a bad animation file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/LoadError.h"
#include "backends/yaml/AnimationClipFile.h"

namespace ch {
namespace {

// The first key sits at 1, not 0, so a sample at time 0 falls before every key. The gaps are 2 and
// then 1 long, so a sampler must divide by the current gap. The z values 720 and 0 differ only
// while turns are not folded together.
AnimationTrack track(AnimationInterpolation interp) {
    AnimationTrack t;
    t.interpolation = interp;
    t.keys = {{1.0f, vec4(0, 0, 0, 0)}, {3.0f, vec4(10, -20, 720, 0)}, {4.0f, vec4(10, -20, 0, 0)}};
    return t;
}

TEST(AnimationClip, TracksSampleAtKeysAndBetween) {
    struct Case {
        AnimationInterpolation interp;
        float t;
        vec3 expected;
    };
    using I = AnimationInterpolation;
    // With f the fraction of the gap covered, Linear scales by f and Smooth by 3f^2 - 2f^3. At
    // 1.5, f = (1.5 - 1) / (3 - 1) = 0.25: Linear gives x = 2.5, while Smooth gives 0.1875 -
    // 0.03125 = 0.15625, so x = 1.5625. Step holds the earlier key until the next is reached, so
    // 2.9 still reads the key at 1.
    const Case cases[] = {
        {I::Linear, 0.0f, {0, 0, 0}},        // before the first key: the first key
        {I::Linear, 1.0f, {0, 0, 0}},        // on a key
        {I::Linear, 1.5f, {2.5, -5, 180}},   // a quarter of the way
        {I::Linear, 3.0f, {10, -20, 720}},   // two turns, not folded to 0
        {I::Linear, 3.5f, {10, -20, 360}},
        {I::Linear, 9.0f, {10, -20, 0}},     // after the last key: the last key
        {I::Smooth, 1.5f, {1.5625, -3.125, 112.5}},  // eases out of the key
        {I::Smooth, 2.0f, {5, -10, 360}},            // half way is half way
        {I::Step, 2.9f, {0, 0, 0}},
        {I::Step, 3.0f, {10, -20, 720}},
    };
    for (const Case& c : cases) {
        const vec4 v = track(c.interp).sample(c.t);
        // Compares x, y and z; the fourth component is 0 in every key and has no expected value.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-3) << "interp " << int(c.interp) << " at " << c.t << " axis " << i;
    }
}

TEST(AnimationClip, WrapModesMapPlayingTimeIntoTheClip) {
    struct Case {
        AnimationWrap wrap;
        float t, local;
        bool ends;
    };
    using W = AnimationWrap;
    // The clip is 2 long. Loop keeps the remainder: 6.25 - 3 * 2 = 0.25. PingPong repeats every 4,
    // forward then back, so 2.5 gives 4 - 2.5 = 1.5, and 4.5 is 0.5 into the next round trip. Once
    // stops at 2, the one row where endsAt is true.
    const Case cases[] = {
        {W::Once, 1.0f, 1.0f, false}, {W::Once, 2.5f, 2.0f, true},     {W::Loop, 2.5f, 0.5f, false},
        {W::Loop, 6.25f, 0.25f, false}, {W::PingPong, 2.5f, 1.5f, false}, {W::PingPong, 4.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        clip.length = 2.0f;
        clip.wrap = c.wrap;
        EXPECT_NEAR(clip.localTime(c.t), c.local, 1e-5) << int(c.wrap) << " at " << c.t;
        EXPECT_EQ(clip.endsAt(c.t), c.ends);
    }
}

TEST(AnimationClip, FileFormatReadsClipsAndASingleClipFile) {
    const auto set = parseAnimationClipText(
        "clips:\n"
        "  - name: Pop\n"
        "    wrap: pingpong\n"
        "    length: 1.5\n"
        "    tracks:\n"
        "      - { property: scale, interpolation: smooth, keys: [{ time: 0, value: 0.5 }, { time: 1, value: [1, 2, 3] }] }\n"
        "      - { property: color, path: Face, keys: [{ time: 0, value: \"#ff000080\" }] }\n"
        "      - { property: uiPosition, keys: [{ time: 0, value: [4, 5] }] }\n",
        "Pop.yaml", "Pop");
    ASSERT_EQ(set.clips.size(), 1u);
    const AnimationClip& c = *set.find("Pop");
    EXPECT_EQ(c.wrap, AnimationWrap::PingPong);
    // The stated length wins over the time of the last key, 1.
    EXPECT_FLOAT_EQ(c.length, 1.5f);
    ASSERT_EQ(c.tracks.size(), 3u);
    // A single number for scale fills x, y and z; the fourth component stays 0.
    EXPECT_EQ(c.tracks[0].keys[0].value, vec4(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(c.tracks[0].interpolation, AnimationInterpolation::Smooth);
    EXPECT_EQ(c.tracks[1].path, "Face");
    // The last two hex digits are alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(c.tracks[1].keys[0].value.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c.tracks[2].keys[0].value, vec4(4, 5, 0, 0));

    // Without a clips list the root itself is the clip. Its name comes from the last argument and,
    // with no length given, its length is the last key's time.
    const auto single = parseAnimationClipText(
        "tracks:\n  - property: position\n    keys:\n      - { time: 0, value: [0, 1, 0] }\n      - { time: 0.75, value: [0, 2, 0] }\n",
        "Bob.yaml", "Bob");
    ASSERT_NE(single.find("Bob"), nullptr);
    EXPECT_FLOAT_EQ(single.find("Bob")->length, 0.75f);
}

TEST(AnimationClip, BadFilesFailWithFileLineColumnAndWhat) {
    const std::string head = "clips:\n  - name: A\n    tracks:\n      - property: position\n        keys:\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {head + "          - { time: 1, value: [0, 0, 0] }\n          - { time: 0.5, value: [1, 0, 0] }\n",
         "F.yaml:7:21: key times must increase (0.5 after 1)"},
        {head + "          - { time: 0, value: [0, 0] }\n", "F.yaml:6:31: a position value has 3 numbers, got 2"},
        {head + "          - { time: 0, value: [0, x, 0] }\n", "F.yaml:6:35: 'value' must be a number, got \"x\""},
        {head + "          - { time: -1, value: [0, 0, 0] }\n", "F.yaml:6:21: key times start at 0"},
        {head + "          - { time: 0, value: [0, 0, 0], ease: in }\n", "F.yaml:6:42: unknown key 'ease' in key (expected time, value)"},
        {"clips:\n  - name: A\n    tracks:\n      - property: colour\n        keys: []\n",
         "F.yaml:4:19: unknown property \"colour\""},
        {"clips:\n  - name: A\n    wrap: bounce\n    tracks: []\n", "F.yaml:3:11: wrap must be once, loop or pingpong"},
        {"clips:\n  - name: A\n    length: 0.5\n    tracks:\n      - { property: scale, keys: [{ time: 1, value: 1 }] }\n",
         "F.yaml:3:13: length 0.5 is shorter than the last key time"},
        {"clips:\n  - { name: A, tracks: [{ property: scale, keys: [{ time: 0, value: 1 }] }] }\n"
         "  - { name: A, tracks: [{ property: scale, keys: [{ time: 0, value: 1 }] }] }\n",
         "F.yaml:3:5: a second clip named 'A'"},
        {"clips:\n  - name: A\n    tracks: [\n", "F.yaml:4:1: malformed YAML"},
        {"", "F.yaml:1:1: the file is empty"},
    };
    for (const Case& c : cases) {
        try {
            parseAnimationClipText(c.text, "F.yaml", "F");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const LoadError& e) {
            // rfind limited to position 0 is a prefix test, so a message may say more after the
            // expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << "got: " << e.what() << "\nwant: " << c.error;
        }
    }
}

// Designers edit these without rebuilding; a broken one must fail here, not in play.
TEST(AnimationClip, EveryGameAnimationFileLoads) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(CRUDEHAUL_SOURCE_CONTENT) + "/animations")) {
        if (e.path().extension() != ".yaml") continue;
        ++files;
        try {
            const auto set = parseAnimationClipFile(e.path().string(), e.path().stem().string());
            EXPECT_FALSE(set.clips.empty()) << e.path();
        } catch (const LoadError& err) {
            ADD_FAILURE() << err.what();
        }
    }
    // Without this, a folder holding no .yaml files would pass with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ch
