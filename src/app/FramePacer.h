#pragma once
// Paces the windowed loop. Where presenting waits for the display (vsync that
// blocks), frames simply follow the display; otherwise each frame is held to
// the target rate by sleeping until its deadline, never by a busy wait.
#include "app/Layer.h"

#include <chrono>
#include <functional>

namespace ch {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The clock and the sleep: the system's, or a test's own.
    struct Timing {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };
    explicit FramePacer(double targetFps, Timing timing = systemTiming());
    static Timing systemTiming();

    // Marks the start of a frame; returns the real seconds since the last one
    // (at most 0.1, so a stall is not replayed as one huge step).
    double beginFrame();
    // Ends it: sleeps until the frame's deadline unless `presentWaits`; with
    // `atLeast`, until that many seconds after the frame began in any case.
    void endFrame(bool presentWaits, double atLeast = 0);

    double periodSeconds() const { return period_.count(); }

private:
    const std::chrono::duration<double> period_;
    Timing timing_;
    Clock::time_point start_;
    Clock::time_point deadline_;
};

}  // namespace ch
