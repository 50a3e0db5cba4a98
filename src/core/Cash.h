#pragma once
// Every change to a cash balance goes through here: the store holds 32-bit
// ints, so a balance stops at the largest one instead of wrapping negative,
// and no spend or hand-edited value takes it below zero.
#include <cstdint>

namespace ch {

int32_t addCash(int32_t balance, int64_t amount);

}  // namespace ch
