// Stepping the tier down from frame times: fed runs of frames, the steps it
// takes and when.
#include <gtest/gtest.h>

#include <vector>

#include "core/render/TierGovernor.h"

using namespace ch;

namespace {

struct Run {
    int frames;
    double ms;
};

struct Step {
    QualityTier to;
    int atFrame;  // counted from the first frame fed
};

struct Case {
    const char* name;
    QualityTier start;
    std::vector<Run> runs;
    std::vector<Step> steps;
    bool resetAfterFirstRun = false;
};

TEST(TierGovernor, StepsDownOnlyWhenTheMedianFrameRunsLongForAWindow) {
    const double budget = 1.0 / 60.0;  // 16.7 ms; over budget past 25 ms
    const Case cases[] = {
        {"frames on budget", QualityTier::High, {{600, 16.0}}, {}},
        {"just under the line", QualityTier::High, {{400, 24.5}}, {}},
        // 2 s of 41 ms frames is 49 of them: one step a window, down to low, then no further.
        {"slow all along", QualityTier::High, {{300, 41.0}}, {{QualityTier::Medium, 48}, {QualityTier::Low, 97}}},
        {"slow from medium", QualityTier::Medium, {{120, 30.0}}, {{QualityTier::Low, 66}}},
        {"low has nothing below", QualityTier::Low, {{300, 80.0}}, {}},
        // A third of the frames long (loading, a stall) leaves the median on budget.
        {"spikes", QualityTier::High, {{60, 16.0}, {30, 90.0}, {60, 16.0}, {30, 90.0}, {60, 16.0}}, {}},
        // Slow at first, fast once it settles: the window that ends fast does not step.
        {"slow start that settles", QualityTier::High, {{40, 30.0}, {200, 16.0}}, {}},
        // A slow 1.9 s forgotten at a scene change does not add to the next one's.
        {"reset between scenes", QualityTier::High, {{63, 30.0}, {100, 16.0}}, {}, true},
        // The next window starts after the step: a slow stretch spanning it steps once.
        {"a slow stretch steps once", QualityTier::High, {{70, 30.0}, {300, 16.0}},
         {{QualityTier::Medium, 66}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TierGovernor g(c.start, budget);
        std::vector<Step> got;
        int n = 0;
        for (size_t r = 0; r < c.runs.size(); ++r) {
            for (int i = 0; i < c.runs[r].frames; ++i, ++n)
                if (auto t = g.frame(c.runs[r].ms / 1000.0)) got.push_back({*t, n});
            if (r == 0 && c.resetAfterFirstRun) g.reset();
        }
        ASSERT_EQ(got.size(), c.steps.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].to, c.steps[i].to) << "step " << i;
            EXPECT_EQ(got[i].atFrame, c.steps[i].atFrame) << "step " << i;
        }
        EXPECT_EQ(g.tier(), c.steps.empty() ? c.start : c.steps.back().to);
    }
}

TEST(TierGovernor, SaysWhatTheStepWasFor) {
    TierGovernor g(QualityTier::High, 1.0 / 60.0);
    std::optional<QualityTier> step;
    for (int i = 0; i < 60 && !step; ++i) step = g.frame(i % 3 ? 0.036 : 0.2);
    ASSERT_EQ(step, QualityTier::Medium);
    EXPECT_NEAR(g.lastMedian(), 0.036, 1e-9);
}

}  // namespace
