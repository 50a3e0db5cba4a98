#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

namespace ch {

FramePacer::FramePacer(double targetFps)
    : period_(1.0 / std::clamp(targetFps, 10.0, 1000.0)), start_(Clock::now()), deadline_(start_) {}

double FramePacer::beginFrame() {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - start_).count();
    start_ = now;
    return std::clamp(dt, 1e-4, 0.1);
}

void FramePacer::endFrame(bool presentWaits, double atLeast) {
    if (atLeast > 0) {
        const auto until = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(atLeast));
        if (Clock::now() < until) std::this_thread::sleep_until(until);
        deadline_ = Clock::now();
        return;
    }
    if (presentWaits) return;  // the display already set the pace
    // Deadlines follow one another, so the rate holds even when one sleep
    // oversleeps a little; a frame that ran late starts a fresh schedule.
    deadline_ += std::chrono::duration_cast<Clock::duration>(period_);
    const auto now = Clock::now();
    if (deadline_ < now) {
        deadline_ = now;
        return;
    }
    std::this_thread::sleep_until(deadline_);
}

}  // namespace ch
