// The SDL device pulls the mixer in real time; without a usable driver the
// game goes on silently after one line on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/audio/Mixer.h"
#include "backends/sdl/SdlAudioDevice.h"

namespace ch {
namespace {

// Runs the SDL audio device once with SDL's dummy driver and once with a driver name that doesn't
// exist. DriverEnv sets the variable SDL reads when audio starts and restores it on leaving the
// test, so it has to be built before the device is opened. The tests then watch the mixer: whether
// an output is attached, and whether a voice comes to its end.
struct DriverEnv {
    explicit DriverEnv(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved = old, had = true;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // A variable that wasn't set before is removed again, as an empty value would not be the same
    // thing.
    ~DriverEnv() { had ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER"); }
    std::string saved;
    bool had = false;
};

TEST(SdlAudioDevice, DummyDriverPullsTheMixerUntilAOneShotEnds) {
    DriverEnv env("dummy");
    Mixer mixer(44100);
    auto device = SdlAudioDevice::open(mixer);
    ASSERT_FALSE(device->silent()) << device->description();
    EXPECT_TRUE(mixer.outputAttached());
    VoiceParams p;
    p.buffer = SampleBuffer::of(std::vector<float>(4410, 0.3f), 44100);  // 0.1 s
    const auto id = mixer.play(p);
    // The sound lasts 0.1 s, so the 10 s are reached only when nothing pulls the mixer; a loaded
    // machine has plenty of room.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.isPlaying(id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.isPlaying(id)) << "the device never pulled the mixer";
    // Closing the device must detach it from the mixer, which lives on.
    device.reset();
    EXPECT_FALSE(mixer.outputAttached());
}

TEST(SdlAudioDevice, NoUsableDriverGivesASilentDeviceAndOneLine) {
    DriverEnv env("no-such-driver");
    Mixer mixer(44100);
    // Capturing has to start before the open, because the line is written during it.
    testing::internal::CaptureStderr();
    auto device = SdlAudioDevice::open(mixer);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(device->silent());
    EXPECT_FALSE(mixer.outputAttached()) << "so the voices run on the frame clock";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("without sound"), std::string::npos) << err;
}

}  // namespace
}  // namespace ch
