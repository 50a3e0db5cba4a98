// Audio sources in a scene: play on enable, stop on disable or when their
// object goes off, end on time without a device, and follow volume and the
// listener volume.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioPlays.h"
#include "engine/EngineHarness.h"
#include "core/LoadError.h"
#include "core/SceneLibrary.h"
#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSource.h"
#include "core/audio/AudioSystem.h"

namespace ch::test {
namespace {

std::string audioContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/audio/content"; }

struct AudioScene : EngineHarness {
    AudioScene() : EngineHarness(audioContent(), "AudioSources") { engine->loadNow("AudioSources"); }
    AudioSource& source(const std::string& path) { return *find(path)->get<AudioSource>(); }
};

// Loudest sample of the next `frames` frames of the shared mixer.
float loudness(int frames = 2048) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Audio::mixer().mix(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(AudioSource, PlaysOnEnableAndStopsWhenItOrItsObjectGoesOff) {
    AudioScene s;
    AudioSource& music = s.source("Music");
    AudioSource& engine = s.source("Truck/Engine");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(s.source("Finish").isPlaying()) << "playOnEnable false waits for play()";
    EXPECT_FALSE(engine.isPlaying()) << "its truck is off";

    s.find("Truck")->setActive(true);
    EXPECT_TRUE(engine.isPlaying());
    s.frames(30);
    EXPECT_TRUE(engine.isPlaying()) << "a loop keeps going";

    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
    };
    const Step steps[] = {
        {"component disabled", [&] { engine.setEnabled(false); }, false},
        {"component enabled again", [&] { engine.setEnabled(true); }, true},
        {"parent switched off", [&] { s.find("Truck")->setActive(false); }, false},
        {"parent back on", [&] { s.find("Truck")->setActive(true); }, true},
        {"own object off", [&] { s.find("Truck/Engine")->setActive(false); }, false},
    };
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(engine.isPlaying(), st.playing) << st.what;
    }
    s.find("Music")->destroy();
    EXPECT_FALSE(music.isPlaying());
}

TEST(AudioSource, OneShotSourceEndsAfterItsClipWithoutADevice) {
    AudioScene s;
    AudioSource& finish = s.source("Finish");
    const double seconds = AudioLibrary::wait("finish")->seconds();
    test::AudioPlays plays;
    finish.play();
    EXPECT_EQ(plays.source("finish"), 1);
    s.frames(static_cast<int>(seconds * 60) - 6);
    EXPECT_TRUE(finish.isPlaying());
    s.frames(12);
    EXPECT_FALSE(finish.isPlaying());
}

TEST(AudioSource, VolumeAndListenerVolumeReachTheMixer) {
    AudioLibrary::wait("menu_music");
    Audio::mixer().stopAll();
    loudness();  // flush whatever earlier tests left playing
    AudioScene s;
    AudioSource& music = s.source("Music");
    s.frames(1);
    const float full = loudness();
    EXPECT_GT(full, 0.1f);

    music.volume = 0.0f;  // as the music switch does every frame
    s.frames(1);
    loudness(512);  // the change ramps over one pass
    EXPECT_EQ(loudness(), 0.0f);
    music.volume = 1.0f;
    s.frames(1);

    Audio::setListenerVolume(0.0f);  // pause
    EXPECT_EQ(s.engine->listenerVolume, 0.0f);
    EXPECT_EQ(Audio::listenerVolume(), 0.0f);
    loudness(512);
    EXPECT_EQ(loudness(), 0.0f);
    EXPECT_TRUE(music.isPlaying()) << "silenced, not stopped";

    s.engine->listenerVolume = 1.0f;  // written straight into the engine
    s.frames(1);
    loudness(512);
    EXPECT_GT(loudness(), 0.1f);
}

// Peak of each channel over the next `frames` frames of the shared mixer.
std::pair<float, float> channelPeaks(int frames = 2048) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Audio::mixer().mix(out.data(), frames);
    float l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) l = std::max(l, std::fabs(out[i])), r = std::max(r, std::fabs(out[i + 1]));
    return {l, r};
}

TEST(AudioSource, SpatialSoundIsHeardFromTheCameraThatDraws) {
    AudioLibrary::wait("engine");
    Audio::mixer().stopAll();
    loudness();
    Audio::mixer().setOutputAttached(true);  // as a device does: the listener matters now
    EngineHarness h(audioContent(), "Spatial");
    h.engine->loadNow("Spatial");
    h.frames(2);
    loudness(512);
    const auto [left, right] = channelPeaks();
    EXPECT_GT(right, 0.1f) << "8 m to the right of a camera 700 m from the origin";
    EXPECT_GT(right, 1.5f * left);

    h.find("Camera")->setPosition({0, 2, 0});
    h.frames(2);
    loudness(512);
    EXPECT_EQ(loudness(), 0.0f) << "out of range of the moved camera";

    Audio::setListener({508, 2, 490}, quat(1, 0, 0, 0));  // a renderer that reports its camera wins
    h.frames(1);
    loudness(512);
    const auto [l2, r2] = channelPeaks();
    EXPECT_GT(l2, 0.1f);
    EXPECT_NEAR(l2, r2, 0.02f) << "straight ahead";
    Audio::mixer().setOutputAttached(false);
}

TEST(AudioSource, SceneLoaderRefusesClipsTheGameDoesNotHave) {
    const std::string text =
        "objects:\n"
        "  - name: Horn\n"
        "    components:\n"
        "      AudioSource: { clip: horn }\n";
    try {
        SceneLibrary::parseText(text, "Horn.yaml", audioContent());
        FAIL() << "accepted an unknown clip";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Horn.yaml:4:", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("horn"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace ch::test
