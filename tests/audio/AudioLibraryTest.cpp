// The game's own clips: every name the content may use exists, sounds,
// sits on zero, and the looping ones loop without a click.
#include <gtest/gtest.h>

#include <cmath>

#include "core/audio/AudioLibrary.h"

namespace ch {
namespace {

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(AudioLibrary, EveryClipIsMadeAndSoundsForItsPurpose) {
    struct Case {
        const char* name;
        bool loops;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"click", false, 0.01, 0.2},      {"engine", true, 0.5, 8},     {"skid", true, 0.5, 8},
        {"wind", true, 1, 10},            {"brake", false, 0.3, 2.5},   {"finish", false, 0.8, 4},
        {"coin", false, 0.2, 1.5},        {"lock", false, 0.15, 1},     {"menu_music", true, 20, 90},
        {"level_music", true, 20, 90},    {"rain", true, 1, 10},        {"dust", true, 1, 10},
    };
    ASSERT_EQ(AudioLibrary::names().size(), std::size(cases));
    AudioLibrary::prepareAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AudioLibrary::has(c.name));
        EXPECT_EQ(AudioLibrary::loops(c.name), c.loops);
        auto b = AudioLibrary::wait(c.name);
        ASSERT_TRUE(b && b->isReady());
        EXPECT_EQ(b.get(), AudioLibrary::get(c.name).get()) << "made once and shared";
        EXPECT_TRUE(b->sampleRate == 44100 || b->sampleRate == 48000);
        EXPECT_GE(b->seconds(), c.minSeconds);
        EXPECT_LE(b->seconds(), c.maxSeconds);
        const std::vector<float> s = b->floats();
        float peak = 0;
        double sum = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
            sum += v;
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.99f) << "headroom: nothing sits at full scale";
        EXPECT_NEAR(sum / double(s.size()), 0.0, 0.005) << "centred on zero: no DC offset";
        if (!c.loops) continue;
        // Still going at the end: a loop that faded out would dip at every turn.
        const size_t second = static_cast<size_t>(b->sampleRate);
        EXPECT_GT(rms(s, s.size() - second / 2, s.size()), 0.3 * rms(s, 0, s.size()));
        if (b->seconds() < 10) {
            // The jump from the last sample back to the first is no bigger than
            // the wave's own steps.
            double steps = 0;
            for (size_t i = 1; i < s.size(); ++i) steps += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
            const double typical = std::sqrt(steps / double(s.size() - 1));
            EXPECT_LT(std::fabs(s.front() - s.back()), 3 * typical);
        }
    }
    EXPECT_FALSE(AudioLibrary::has("Click"));
    EXPECT_FALSE(AudioLibrary::has(""));
    EXPECT_EQ(AudioLibrary::get("horn"), nullptr);
}

// Rain is a hiss and dust a rumble: the share of energy in the sample-to-
// sample steps (a rough brightness) tells them apart by a wide margin.
TEST(AudioLibrary, RainHissesAndDustRumbles) {
    auto brightness = [](const char* name) {
        const std::vector<float> s = AudioLibrary::wait(name)->floats();
        double steps = 0, level = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            steps += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
            level += double(s[i]) * s[i];
        }
        return std::sqrt(steps / level);
    };
    const double rain = brightness("rain"), dust = brightness("dust");
    EXPECT_GT(rain, 0.5) << "rain hisses (" << rain << ")";
    EXPECT_LT(dust, 0.15) << "dust rumbles";
}

// A song is megabytes: the store keeps only the one asked for last, and lets
// another go once nothing plays it. Effects stay for good.
TEST(AudioLibrary, OnlyTheSongAskedForLastOutlivesItsVoices) {
    std::weak_ptr<const SampleBuffer> menu = AudioLibrary::wait("menu_music");
    std::weak_ptr<const SampleBuffer> click = AudioLibrary::wait("click");
    auto playing = AudioLibrary::wait("level_music");  // as a voice holds it
    AudioLibrary::releaseIdle();
    EXPECT_TRUE(menu.expired()) << "no voice plays the menu song and the level asked for its own";
    EXPECT_FALSE(click.expired());

    auto menuAgain = AudioLibrary::wait("menu_music");
    EXPECT_TRUE(menuAgain->isReady() && menuAgain->seconds() > 20) << "made again when asked for";
    std::weak_ptr<const SampleBuffer> level = playing;
    AudioLibrary::releaseIdle();
    EXPECT_EQ(level.lock(), playing) << "still played: kept";
    playing.reset();
    menu = menuAgain;
    menuAgain.reset();
    AudioLibrary::releaseIdle();
    EXPECT_TRUE(level.expired());
    EXPECT_FALSE(menu.expired()) << "the song asked for last stays for the next voice";

    // A recording keeps everything, so the same run sounds the same.
    AudioLibrary::makeAndKeepAll();
    level = AudioLibrary::get("level_music");
    AudioLibrary::wait("menu_music");
    AudioLibrary::releaseIdle();
    EXPECT_FALSE(level.expired());
}

}  // namespace
}  // namespace ch
