// The game's sound measured from what it would send to the speakers: the
// real game runs headless with --audio-out, and the WAV file it writes is
// read back. The menu music at full volume and silent when switched off, the
// engine's note climbing as the truck gathers speed, a level's finish with
// the music stepping back for its jingle; none of it clipping or off zero.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio/AudioLibrary.h"
#include "prefs/PrefTestDir.h"

namespace ch::test {
namespace {

constexpr int kRate = 44100;

struct Sound {
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> left, right;
    double seconds() const { return double(left.size()) / kRate; }
};

uint32_t le(const std::vector<unsigned char>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

Sound readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    Sound s;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || std::string(b.begin() + 36, b.begin() + 40) != "data")
        return s;
    s.channels = int(le(b, 22, 2));
    s.rate = int(le(b, 24, 4));
    s.bits = int(le(b, 34, 2));
    const size_t bytes = le(b, 40, 4);
    if (s.channels != 2 || s.bits != 16 || 44 + bytes != b.size()) return s;
    for (size_t i = 44; i + 3 < b.size(); i += 4) {
        s.left.push_back(float(int16_t(le(b, i, 2))) / 32768.0f);
        s.right.push_back(float(int16_t(le(b, i + 2, 2))) / 32768.0f);
    }
    return s;
}

// The game run headless on a fresh store with `script`, its sound in a file.
Sound play(const std::string& script, int* code = nullptr) {
    PrefTestDir dir;
    const std::string file = dir.path("run.scenario"), wav = dir.path("out.wav");
    std::ofstream(file) << script;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + CRUDEHAUL_EXE + "' --headless --script '" + file +
                            "' --prefs '" + dir.path("p.sqlite3") + "' --content '" + CRUDEHAUL_SOURCE_CONTENT +
                            "' --audio-out '" + wav + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (const char* keep = std::getenv("CRUDEHAUL_KEEP_SOUND")) {
        // For listening and spectrograms: the file as the test saw it.
        std::ifstream src(wav, std::ios::binary);
        std::ofstream(std::string(keep) + "-" + std::to_string(std::hash<std::string>{}(script) % 10000) + ".wav",
                      std::ios::binary)
            << src.rdbuf();
    }
    return readWav(wav);
}

size_t at(double seconds) { return size_t(std::max(0.0, seconds) * kRate); }

float peak(const Sound& s, double from = 0, double to = 1e9) {
    float p = 0;
    for (size_t i = at(from); i < std::min(at(to), s.left.size()); ++i)
        p = std::max({p, std::abs(s.left[i]), std::abs(s.right[i])});
    return p;
}

double rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, x.size());
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}
double rms(const Sound& s, double from, double to) {
    return std::sqrt((std::pow(rms(s.left, at(from), at(to)), 2) + std::pow(rms(s.right, at(from), at(to)), 2)) / 2);
}

// Clicks: a jump between neighbouring samples far out of line with the
// jumps around it (5 ms each side), as when a sound starts or stops dead or a
// loop's seam does not meet. Noise and drums change fast all along and do not
// count. The times of the clicks found, in seconds.
std::vector<double> clicks(const Sound& s) {
    std::vector<double> found;
    constexpr size_t kAround = kRate / 200;
    for (const std::vector<float>* x : {&s.left, &s.right}) {
        const size_t n = x->size();
        // Before the file there is silence: a sound starting dead on its
        // first sample is a click too.
        auto sample = [&](size_t i) { return i == 0 ? 0.0f : (*x)[i - 1]; };  // i: 1 = the first
        std::vector<double> sum(n + 2, 0.0);  // running sum of squared jumps
        for (size_t i = 1; i <= n; ++i) sum[i + 1] = sum[i] + std::pow(sample(i) - sample(i - 1), 2);
        for (size_t i = 1; i <= n; ++i) {
            const double d = std::abs(sample(i) - sample(i - 1));
            if (d < 0.02) continue;
            const size_t lo = i > kAround ? i - kAround : 1, hi = std::min(n, i + kAround);
            const double around = (sum[hi + 1] - sum[lo] - d * d) / double(hi - lo);
            if (d > 8.0 * std::sqrt(around)) found.push_back(double(i - 1) / kRate);
        }
    }
    return found;
}

// The fundamental of the mix between `from` and `to` seconds, in Hz, by
// autocorrelation: among the repeats between 25 and 90 Hz (the engine's
// firing from idle to the red line), the shortest lag that repeats at least
// 60% as well as the best one, so a note's second cycle (the crank's half
// rate) does not pass for an octave below it.
double fundamental(const Sound& s, double from, double to) {
    std::vector<float> x;
    for (size_t i = at(from); i < std::min(at(to), s.left.size()); ++i) x.push_back(0.5f * (s.left[i] + s.right[i]));
    const size_t minLag = kRate / 90, maxLag = kRate / 25;
    if (x.size() < maxLag * 3) return 0;
    std::vector<double> r(maxLag + 1, 0.0);
    const size_t n = x.size() - maxLag;
    double energy = 0;
    for (size_t i = 0; i < n; ++i) energy += double(x[i]) * x[i];
    if (energy <= 0) return 0;
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) acc += double(x[i]) * x[i + lag];
        r[lag] = acc / energy;
        best = std::max(best, r[lag]);
    }
    for (size_t lag = minLag + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.6 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return double(kRate) / double(lag);
    return 0;
}

// The first sample that is not silence, in seconds.
double firstSound(const Sound& s, float above = 1e-4f) {
    for (size_t i = 0; i < s.left.size(); ++i)
        if (std::abs(s.left[i]) > above || std::abs(s.right[i]) > above) return double(i) / kRate;
    return -1;
}

void figures(const char* what, const Sound& s) {
    std::printf("sound: %-28s %6.2f s, peak %.3f (%.1f dBFS), rms %.4f (%.1f dBFS)\n", what, s.seconds(), peak(s),
                20 * std::log10(std::max(peak(s), 1e-6f)), rms(s, 0, 1e9),
                20 * std::log10(std::max(rms(s, 0, 1e9), 1e-9)));
}

constexpr float kFullScale = 0.999f;

TEST(SoundFile, MenuMusicPlaysAtFullVolumeAndIsSilentSwitchedOff) {
    const char* menu = "wait 3.1\nexpect scene MainMenu\nwait 6\n";
    int code = -1;
    const Sound on = play(menu, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(on.rate, kRate);
    ASSERT_NEAR(on.seconds(), 9.1, 0.05) << "a frame's worth of sound per frame";
    const Sound off = play(std::string("set pref S int 1\n") + menu, &code);
    ASSERT_EQ(code, 0);
    figures("menu music", on);
    figures("menu music, S = 1", off);

    // The music starts with the menu, as the clip begins, at the start of a
    // frame's samples: from there, sample for sample, the clip at volume 1
    // in both ears (after its first few milliseconds, which fade in).
    const double heard = firstSound(on);
    ASSERT_GT(heard, 2.5) << "the boot card is quiet";
    constexpr size_t kFrameSamples = kRate / 60;
    const size_t t0 = at(heard) / kFrameSamples * kFrameSamples;
    const double start = double(t0) / kRate;
    auto clip = AudioLibrary::wait("menu_music");
    double err = 0, ref = 0;
    for (size_t k = at(0.01); k < at(5.0) && t0 + k < on.left.size(); ++k) {
        const float want = clip->sample(k);
        // What the mixer's limiter leaves of loud peaks is not a volume change.
        if (std::abs(want) > 0.8f) continue;
        err += std::pow(on.left[t0 + k] - want, 2) + std::pow(on.right[t0 + k] - want, 2);
        ref += 2.0 * want * want;
    }
    ASSERT_GT(ref, 0);
    const double gain = rms(on, start + 1, start + 5) / rms(clip->floats(), at(1), at(5));
    std::printf("sound: menu music starts at %.3f s, level %.3f of the clip's, residual %.1f dB\n", start, gain,
                10 * std::log10(std::max(err / ref, 1e-12)));
    EXPECT_NEAR(gain, 1.0, 0.02);
    EXPECT_LT(err / ref, 1e-3) << "the clip itself, not something else as loud";
    EXPECT_GT(rms(on, start, start + 5), 0.03) << "music you can hear";
    EXPECT_LT(peak(on), kFullScale);
    EXPECT_EQ(clicks(on), std::vector<double>{}) << "no clicks";

    EXPECT_LT(peak(off), 1e-4f) << "switched off is silent, its first frame too";
}

TEST(SoundFile, TheEngineClimbsAsTheTruckGathersSpeed) {
    int code = -1;
    const Sound s = play("load TestTrack\nframes 1\nhold gas\nwait 14\nrelease gas\n", &code);
    ASSERT_EQ(code, 0);
    figures("test track, gas held", s);
    // Setting off against the last four seconds, gear changes and all: even
    // just after a change up, the note stands well above the one it set off with.
    const double early = fundamental(s, 0.0, 0.4);
    double lowestLate = 1e9, highestLate = 0;
    for (double t = 10.0; t < 13.9; t += 0.5) {
        const double f = fundamental(s, t, t + 0.5);
        lowestLate = std::min(lowestLate, f);
        highestLate = std::max(highestLate, f);
    }
    std::printf("sound: engine fundamental %.1f Hz setting off, %.1f to %.1f Hz at 10-14 s\n", early, lowestLate,
                highestLate);
    EXPECT_GT(early, 25.0) << "about the idle's 30 firings a second";
    EXPECT_GT(lowestLate, early * 1.3) << "the note rises with the speed";
    EXPECT_LT(peak(s), kFullScale);
    EXPECT_GT(rms(s, 11, 12), 0.02) << "the engine is heard";
    EXPECT_EQ(clicks(s), std::vector<double>{}) << "no clicks";
}

TEST(SoundFile, ALevelFinishSoundsWithoutClipping) {
    // Level 1 of mode 1 on the autopilot, to the finish and past the jingle:
    // once as played, and once with the music switched off, where the jingle
    // stands alone (the music's notes, in the same key, would tint a projection
    // onto the clip as much as the jingle's own volume does).
    const std::string level =
        "set pref 1CH int 1\nset pref Restart int 0\nset pref Level int 1\nload Environment\nframes 1\n"
        "press InStructionPannel[Levels/Level1/Instructions].Skip\nwait 3.2\nautopilot on\n"
        "until 130 expect active /Hud/Clock false\nwait 6\n";
    int code = -1;
    const Sound s = play(level, &code);
    ASSERT_EQ(code, 0);
    figures("level 1 to its finish", s);
    const Sound alone = play("set pref S int 1\n" + level, &code);
    ASSERT_EQ(code, 0);
    // The level ends on the frame the script's `until` saw the clock go; the
    // jingle starts there, at the start of a frame's samples.
    constexpr size_t kFrameSamples = kRate / 60;
    auto clip = AudioLibrary::wait("finish")->floats();
    double clipEnergy = 0;
    for (float v : clip) clipEnergy += double(v) * v;
    const size_t end = at(alone.seconds() - 6.0) / kFrameSamples * kFrameSamples;
    double gain = 0, finish = 0;
    for (int f = -3; f <= 3; ++f) {
        const size_t t0 = end + size_t(long(f) * long(kFrameSamples));
        double dot = 0;
        for (size_t k = 0; k < clip.size() && t0 + k < alone.left.size(); ++k)
            dot += 0.5 * (double(alone.left[t0 + k]) + alone.right[t0 + k]) * clip[k];
        if (dot / clipEnergy > gain) gain = dot / clipEnergy, finish = double(t0) / kRate;
    }
    const double played = s.seconds() - 6.0;
    std::printf("sound: finish jingle at %.2f s at volume %.3f; over the music rms %.4f before, %.4f with it, "
                "%.4f after; peak %.3f\n",
                finish, gain, rms(s, played - 3, played), rms(s, played, played + 2.2),
                rms(s, played + 3.5, played + 5.5), peak(s, played, played + 2.2));
    EXPECT_NEAR(gain, 0.9, 0.1) << "the level-complete sound at its volume";
    EXPECT_LT(peak(s), kFullScale);
    EXPECT_EQ(clicks(s), std::vector<double>{}) << "no clicks";

    // No offset: a mix sitting off zero is no sound, only headroom lost.
    double sum = 0;
    for (size_t i = 0; i < s.left.size(); ++i) sum += double(s.left[i]) + s.right[i];
    const double mean = sum / double(2 * s.left.size());
    // The two runs are the same drive, so what the first has more is the music.
    ASSERT_EQ(s.left.size(), alone.left.size());
    Sound music = s;
    for (size_t i = 0; i < s.left.size(); ++i) {
        music.left[i] -= alone.left[i];
        music.right[i] -= alone.right[i];
    }
    // The jingle's ringing first second against the music under it; the
    // music before the finish and once the jingle has rung out.
    const double jingle = rms(alone, finish, finish + 1), under = rms(music, finish, finish + 1);
    const double before = rms(music, finish - 3, finish), back = rms(music, finish + 3, finish + 5.5);
    std::printf("sound: mean %+.4f; jingle %.1f dB over the music; music rms %.4f before, %.4f under it, %.4f after\n",
                mean, 20 * std::log10(jingle / under), before, under, back);
    EXPECT_NEAR(mean, 0.0, 0.005) << "no DC offset";
    EXPECT_GT(20 * std::log10(jingle / under), 8.0) << "the music steps back for the jingle";
    EXPECT_NEAR(20 * std::log10(back / before), 0.0, 1.5) << "and comes back after it";
    EXPECT_LT(rms(alone, finish + 3, finish + 5.5), 0.001) << "the stopped truck falls silent at the finish";
}

// Out of time with the engine roaring (gas and handbrake held, music off):
// the truck falls silent with the time-up, leaving the weather's hush.
TEST(SoundFile, TheTruckFallsSilentWhenTheTimeRunsOut) {
    int code = -1;
    const Sound s = play(
        "set pref S int 1\nset pref M2 int 1\nset pref 1CH int 1\nset pref Restart2 int 1\nload Environment2\n"
        "frames 2\npress LevelCode2.Level1\nwait 2.1\npress InStructionPannel[Levels/Level1/Instructions].Skip\n"
        "wait 3.1\nhold gas\nhold handbrake\nuntil 90 expect active /Panels/TimeUp true\nwait 3\n",
        &code);
    ASSERT_EQ(code, 0);
    const double up = s.seconds() - 3;
    const double roaring = rms(s, up - 8, up - 3), after = rms(s, up + 1, up + 3);
    std::printf("sound: engine rms %.4f before the time-up, %.4f after\n", roaring, after);
    EXPECT_GT(roaring, 0.1) << "the engine was heard";
    EXPECT_LT(after, 0.3 * roaring) << "the truck is still heard after the time-up";
}

}  // namespace
}  // namespace ch::test
