#include "core/Cash.h"

#include <algorithm>
#include <limits>

namespace ch {

int32_t addCash(int32_t balance, int64_t amount) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Both terms fit in 33 bits, so the sum itself cannot overflow.
    const int64_t sum = static_cast<int64_t>(balance) + std::clamp<int64_t>(amount, -2 * kMax, 2 * kMax);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMax));
}

}  // namespace ch
