#pragma once
// Decides when frames have run long enough to draw at a lower tier: the
// frames are taken in windows of a couple of seconds, and when a window's
// median frame is well over the budget the tier steps one down (high, then
// medium, then low). It only ever steps down, and each step starts a fresh
// window, so a tier never flips back and forth and one step's own hitch
// (new programs, new targets) is not taken for a slow tier.
#include <optional>
#include <vector>

#include "core/render/RenderQuality.h"

namespace ch {

class TierGovernor {
public:
    // `budgetSeconds`: the frame time the game aims for.
    TierGovernor(QualityTier start, double budgetSeconds);

    // One drawn frame's time; the tier to draw at from now on when it steps.
    std::optional<QualityTier> frame(double seconds);
    // Forgets the frames so far: a new scene's first seconds say little.
    void reset();

    QualityTier tier() const { return tier_; }
    // The median of the window that made the last step, in seconds.
    double lastMedian() const { return lastMedian_; }

    static constexpr double kWindowSeconds = 2.0;
    // How far over the budget the median must be: 1.5 x 1/60 s is under 40 fps.
    static constexpr double kOverBudget = 1.5;

private:
    QualityTier tier_;
    double budget_;
    std::vector<double> window_;
    double windowSum_ = 0;
    double lastMedian_ = 0;
};

}  // namespace ch
