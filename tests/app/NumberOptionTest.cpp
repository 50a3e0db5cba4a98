// --frames, --seconds and --fps take a finite number in their range, written
// as in every locale; anything else is refused naming the range.
#include <gtest/gtest.h>

#include "app/NumberOption.h"

namespace ch {
namespace {

// Runs option texts through the number check and compares the complaint word for word, covering
// values in range, values outside it, non-finite numbers, a decimal comma and fractions where a
// whole number is needed.
TEST(NumberOption, TakesFiniteNumbersInRangeAndNamesTheRange) {
    struct Case {
        const char* text;
        double lo, hi;
        bool whole;
        // Empty means the text is accepted.
        const char* problem;
    };
    // The upper limit for frames is 5184000, a day at 60 frames a second, so 5184001 is the first
    // count refused. A refused text is quoted in full at 20 characters, while the 30-digit one is
    // cut to its first 20 and "..." added.
    const Case cases[] = {
        {"60", 0, 1000, false, ""},
        {"0.5", 0, 1000, false, ""},
        {"0", 0, 1000, false, ""},
        {"nan", 0, 1000, false, "expected a number from 0 to 1000, not \"nan\""},
        {"inf", 0, 1000, false, "expected a number from 0 to 1000, not \"inf\""},
        {"1e400", 0, 1000, false, "expected a number from 0 to 1000, not \"1e400\""},
        {"1000.5", 0, 1000, false, "expected a number from 0 to 1000, not \"1000.5\""},
        {"0,5", 0, 1000, false, "expected a number from 0 to 1000, not \"0,5\""},
        {"240", 0, kMaxRunFrames, true, ""},
        {"5184001", 0, kMaxRunFrames, true, "expected a whole number from 0 to 5184000, not \"5184001\""},
        {"99999999999999999999", 0, kMaxRunFrames, true,
         "expected a whole number from 0 to 5184000, not \"99999999999999999999\""},
        {"-1", 0, kMaxRunFrames, true, "expected a whole number from 0 to 5184000, not \"-1\""},
        {"1.5", 0, kMaxRunFrames, true, "expected a whole number from 0 to 5184000, not \"1.5\""},
        {"123456789012345678901234567890", 0, kMaxRunFrames, true,
         "expected a whole number from 0 to 5184000, not \"12345678901234567890...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(numberOptionProblem(c.text, c.lo, c.hi, c.whole), c.problem) << c.text;
}

}  // namespace
}  // namespace ch
