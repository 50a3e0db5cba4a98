#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

namespace ch {

FramePacer::Timing FramePacer::systemTiming() {
    return {[] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }};
}

FramePacer::FramePacer(double targetFps, Timing timing)
    : period_(1.0 / std::clamp(targetFps, 10.0, 1000.0)),
      timing_(std::move(timing)),
      start_(timing_.now()),
      deadline_(start_) {}

double FramePacer::beginFrame() {
    const auto now = timing_.now();
    const double dt = std::chrono::duration<double>(now - start_).count();
    start_ = now;
    return std::clamp(dt, 1e-4, 0.1);
}

void FramePacer::endFrame(bool presentWaits, double atLeast) {
    if (atLeast > 0) {
        const auto until = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(atLeast));
        if (timing_.now() < until) timing_.sleepUntil(until);
        deadline_ = timing_.now();
        return;
    }
    if (presentWaits) return;  // the display already set the pace
    // Deadlines follow one another, so the rate holds even when one sleep
    // oversleeps a little. A frame that ran a little late is made up by the
    // next one starting at once; one over a period behind (a load, a stall)
    // starts a fresh schedule rather than a burst of frames.
    const auto period = std::chrono::duration_cast<Clock::duration>(period_);
    deadline_ += period;
    const auto now = timing_.now();
    if (now >= deadline_) {
        if (now - deadline_ > period) deadline_ = now;
        return;
    }
    timing_.sleepUntil(deadline_);
}

}  // namespace ch
