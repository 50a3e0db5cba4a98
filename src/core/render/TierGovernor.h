#pragma once
// Decides the tier to draw at from measured frame times. A second in which
// the median frame misses the budget steps one tier down; several seconds in
// which even the slow frames leave most of the budget unused step one tier
// up. The way back up is damped so the picture never flips between tiers:
// each step lets the next one settle first (new programs, new targets), a
// tier that was left for being slow is tried again only after a hold that
// doubles each time it fails again, and a tier is tried only when the
// frames' own work (not the pacer's sleep) would leave room for its cost.
#include <optional>
#include <vector>

#include "core/render/RenderQuality.h"

namespace ch {

class TierGovernor {
public:
    // `budgetSeconds`: the frame time the game aims for; `top`: the highest
    // tier it may step up to.
    TierGovernor(QualityTier start, double budgetSeconds, QualityTier top = QualityTier::High);

    // One drawn frame: `seconds` from its start to the next one's (what the
    // player waited), `busy` of that spent on its work (without the pacer's
    // sleep; negative when unknown: the frame never counts as room). Returns
    // the tier to draw at from now on when it steps.
    std::optional<QualityTier> frame(double seconds, double busy = -1);
    // Forgets the frames so far: a new scene's first seconds say little.
    void reset();

    QualityTier tier() const { return tier_; }
    // The median frame (or, for a step up, the slow frames' work) of the
    // window that made the last step, in seconds.
    double lastMedian() const { return lastMedian_; }

    // A second of missed frames steps down; the median must be this far over
    // the budget (at 60 Hz, 18.3 ms: under about 55 fps).
    static constexpr double kDownWindowSeconds = 1.0;
    static constexpr double kOverBudget = 1.1;
    // Room is four seconds whose slowest tenth of frames took under this
    // share of the budget: a tier up costs about twice as much per frame.
    static constexpr double kUpWindowSeconds = 4.0;
    static constexpr double kRoom = 0.4;
    // After a step the first frames are not judged.
    static constexpr double kSettleSeconds = 0.5;
    // A tier left for being slow waits this long before it is tried again,
    // twice as long after each further failure.
    static constexpr double kFirstHoldSeconds = 10.0;

private:
    std::optional<QualityTier> step(QualityTier to, double measured);

    QualityTier tier_;
    const QualityTier top_;
    const double budget_;
    std::vector<double> down_, up_;
    double downSum_ = 0, upSum_ = 0;
    double settle_ = 0;     // seconds still not judged
    double clock_ = 0;      // seconds of judged play, for the holds
    double heldUntil_[3] = {0, 0, 0};  // per tier: no step up to it before this
    double hold_[3] = {kFirstHoldSeconds, kFirstHoldSeconds, kFirstHoldSeconds};
    double lastMedian_ = 0;
};

}  // namespace ch
