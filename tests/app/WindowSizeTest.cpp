// --size takes WIDTHxHEIGHT within the sizes the game draws, and a size out
// of them is refused naming the limit it broke.
#include <gtest/gtest.h>

#include "app/WindowSize.h"

namespace ch {
namespace {

TEST(WindowSize, TakesSizesWithinTheLimitsAndNamesTheOneBroken) {
    struct Case {
        const char* text;
        std::optional<glm::ivec2> size;
        const char* problem;
    };
    const std::vector<Case> cases{
        {"2400x1080", glm::ivec2(2400, 1080), ""},
        {"320x240", glm::ivec2(320, 240), ""},
        {"8192x8192", glm::ivec2(8192, 8192), ""},
        {"99999x99999", std::nullopt, "99999x99999 is too large: at most 8192x8192"},
        {"8193x720", std::nullopt, "8193x720 is too large: at most 8192x8192"},
        {"1280x239", std::nullopt, "1280x239 is too small: at least 320x240"},
        {"big", std::nullopt, "expected WIDTHxHEIGHT, e.g. 2400x1080"},
        {"1280x720x", std::nullopt, "expected WIDTHxHEIGHT, e.g. 2400x1080"},
        {"1280*720", std::nullopt, "expected WIDTHxHEIGHT, e.g. 2400x1080"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(parseWindowSize(c.text, &problem), c.size) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

}  // namespace
}  // namespace ch
