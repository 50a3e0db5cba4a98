// Cash balances stay within 0 and the largest 32-bit balance, whatever is added.
#include <gtest/gtest.h>

#include <climits>

#include "core/Cash.h"

namespace {

TEST(Cash, AddsWithinZeroAndTheLargestBalance) {
    struct Case {
        int32_t balance;
        int64_t amount;
        int32_t want;
    } cases[] = {
        {0, 50, 50},
        {2147483640, 50, INT32_MAX},   // would wrap to -2147483606
        {INT32_MAX, 1, INT32_MAX},
        {1000, -999, 1},
        {998, -999, 0},                // a spend never takes it below zero
        {-40, 50, 10},                 // a hand-edited negative balance recovers
        {5, INT64_MAX, INT32_MAX},     // amounts beyond 32 bits are clamped first
        {5, INT64_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ch::addCash(c.balance, c.amount), c.want) << c.balance << " + " << c.amount;
}

}  // namespace
