// The loop's pacing on a clock the test moves: frames that do their work in
// time, ones that run a little late, and a stall.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace ch {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

struct FakeClock {
    Clock::time_point t{};
    FramePacer::Timing timing() {
        return {[this] { return t; }, [this](Clock::time_point until) { t = std::max(t, until); }};
    }
    void work(double seconds) { t += duration_cast<Clock::duration>(duration<double>(seconds)); }
    double seconds() const { return duration<double>(t.time_since_epoch()).count(); }
};

// Seconds that `frames` frames take at 60 a second, each doing `work(i)` seconds.
template <class Work>
double run(int frames, Work work) {
    FakeClock clock;
    FramePacer pacer(60.0, clock.timing());
    for (int i = 0; i < frames; ++i) {
        pacer.beginFrame();
        clock.work(work(i));
        pacer.endFrame(false);
    }
    return clock.seconds();
}

TEST(FramePacer, HoldsTheRateWhenAFewFramesRunALittleLate) {
    const struct {
        const char* what;
        double (*work)(int);
        double seconds;
    } cases[] = {
        {"every frame in time", [](int) { return 0.010; }, 61 / 60.0},
        {"every tenth frame 20 ms", [](int i) { return i % 10 == 9 ? 0.020 : 0.010; }, 61 / 60.0},
        {"every other frame 30 ms", [](int i) { return i % 2 ? 0.030 : 0.002; }, 61 / 60.0},
        {"every frame 20 ms: as fast as it can", [](int) { return 0.020; }, 61 * 0.020},
    };
    // 61 frames: the last one is in time, so any lateness before it is made up.
    for (const auto& c : cases) EXPECT_NEAR(run(61, c.work), c.seconds, 0.001) << c.what;
}

TEST(FramePacer, AStallStartsAFreshScheduleInsteadOfABurst) {
    FakeClock clock;
    FramePacer pacer(60.0, clock.timing());
    for (int i = 0; i < 5; ++i) {
        pacer.beginFrame();
        clock.work(i == 2 ? 0.5 : 0.005);
        pacer.endFrame(false);
    }
    // The stall ended at about 0.533 s; the two frames after it are paced
    // from there, not squeezed in to catch up.
    const double stallEnd = 2 * (1.0 / 60) + 0.5;
    EXPECT_NEAR(clock.seconds(), stallEnd + 2.0 / 60, 0.001);
}

// Away (minimised, behind another window) a frame takes at least its
// `atLeast`, whether or not presenting waits for a display that, hidden, may
// no longer wait at all; back in front, vsync alone sets the pace again.
TEST(FramePacer, AwayFramesAreHeldToTheirSlowPaceWithOrWithoutVsync) {
    const struct {
        bool presentWaits;
        double atLeast, seconds;  // 20 frames of 2 ms work each
    } cases[] = {
        {true, 0.05, 20 * 0.05}, {false, 0.05, 20 * 0.05}, {true, 0.0, 20 * 0.002}, {false, 0.0, 20 / 60.0},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        FramePacer pacer(60.0, clock.timing());
        for (int i = 0; i < 20; ++i) {
            pacer.beginFrame();
            clock.work(0.002);
            pacer.endFrame(c.presentWaits, c.atLeast);
        }
        EXPECT_NEAR(clock.seconds(), c.seconds, 0.002)
            << (c.presentWaits ? "vsync" : "no vsync") << ", at least " << c.atLeast << " s a frame";
    }
}

}  // namespace
}  // namespace ch
