#include "core/render/TierGovernor.h"

#include <algorithm>

namespace ch {

namespace {
// The value `share` of the way up the sorted frames (0.5: the median).
double rank(std::vector<double>& v, double share) {
    auto at = v.begin() + std::ptrdiff_t(std::min(v.size() - 1, size_t(double(v.size()) * share)));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}
int index(QualityTier t) { return int(t); }
}  // namespace

TierGovernor::TierGovernor(QualityTier start, double budgetSeconds, QualityTier top)
    : tier_(start), top_(top), budget_(budgetSeconds) {}

std::optional<QualityTier> TierGovernor::frame(double seconds, double busy) {
    clock_ += seconds;
    if (settle_ > 0) {
        settle_ -= seconds;
        return std::nullopt;
    }
    down_.push_back(seconds);
    downSum_ += seconds;
    // Unknown work never counts as room.
    up_.push_back(busy < 0 ? budget_ : busy);
    upSum_ += seconds;
    if (downSum_ >= kDownWindowSeconds) {
        const double median = rank(down_, 0.5);
        down_.clear();
        downSum_ = 0;
        if (median > budget_ * kOverBudget) {
            // A missed second is no room either.
            up_.clear();
            upSum_ = 0;
            if (tier_ == QualityTier::Low) return std::nullopt;  // nothing left to spare
            // The tier left is held back from the way up, longer each time.
            const int from = index(tier_);
            heldUntil_[from] = clock_ + hold_[from];
            hold_[from] *= 2;
            return step(QualityTier(from - 1), median);
        }
    }
    if (upSum_ >= kUpWindowSeconds) {
        const double slow = rank(up_, 0.9);
        up_.clear();
        upSum_ = 0;
        if (tier_ == top_ || slow > budget_ * kRoom) return std::nullopt;
        const int to = index(tier_) + 1;
        if (clock_ < heldUntil_[to]) return std::nullopt;
        return step(QualityTier(to), slow);
    }
    return std::nullopt;
}

std::optional<QualityTier> TierGovernor::step(QualityTier to, double measured) {
    tier_ = to;
    lastMedian_ = measured;
    reset();
    settle_ = kSettleSeconds;
    return tier_;
}

void TierGovernor::reset() {
    down_.clear();
    up_.clear();
    downSum_ = upSum_ = 0;
}

}  // namespace ch
