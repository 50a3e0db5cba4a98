#include "core/render/TierGovernor.h"

#include <algorithm>

namespace ch {

TierGovernor::TierGovernor(QualityTier start, double budgetSeconds) : tier_(start), budget_(budgetSeconds) {}

std::optional<QualityTier> TierGovernor::frame(double seconds) {
    if (tier_ == QualityTier::Low) return std::nullopt;  // nothing left to spare
    window_.push_back(seconds);
    windowSum_ += seconds;
    if (windowSum_ < kWindowSeconds) return std::nullopt;
    auto mid = window_.begin() + std::ptrdiff_t(window_.size() / 2);
    std::nth_element(window_.begin(), mid, window_.end());
    const double median = *mid;
    reset();
    if (median <= budget_ * kOverBudget) return std::nullopt;
    lastMedian_ = median;
    tier_ = tier_ == QualityTier::High ? QualityTier::Medium : QualityTier::Low;
    return tier_;
}

void TierGovernor::reset() {
    window_.clear();
    windowSum_ = 0;
}

}  // namespace ch
