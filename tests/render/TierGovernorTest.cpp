// Stepping the tier from frame times: fed runs of frames, the steps it takes
// and when; then a game whose frames cost what each tier costs, to show the
// way back up never turns into flicker between tiers.
#include <gtest/gtest.h>

#include <vector>

#include "core/render/TierGovernor.h"

using namespace ch;

namespace {

const double kBudget = 1.0 / 60.0;  // 16.7 ms; missed past 18.3 ms, room under 6.7 ms of work

struct Run {
    int frames;
    double ms;
    double busyMs = -1;  // unknown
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

TEST(TierGovernor, StepsDownForAMissedSecondAndUpForRoom) {
    const Case cases[] = {
        {"frames on budget", QualityTier::High, {{600, 16.0}}, {}},
        {"just under the line", QualityTier::High, {{400, 18.0}}, {}},
        // A second of 41 ms frames is 25 of them; each step lets 0.5 s settle
        // (13 frames) before the next second is judged; low is the floor.
        {"slow all along", QualityTier::High, {{300, 41.0}}, {{QualityTier::Medium, 24}, {QualityTier::Low, 62}}},
        {"slow from medium", QualityTier::Medium, {{120, 30.0}}, {{QualityTier::Low, 33}}},
        {"low has nothing below", QualityTier::Low, {{300, 80.0}}, {}},
        // A few long frames a second (a stall, a load) leave the median on budget.
        {"spikes", QualityTier::High, {{50, 16.0}, {8, 90.0}, {50, 16.0}, {8, 90.0}, {50, 16.0}}, {}},
        // Slow at first, fast once it settles: the second that ends fast does not step.
        {"slow start that settles", QualityTier::High, {{20, 30.0}, {200, 16.0}}, {}},
        // A slow 0.9 s forgotten at a scene change does not add to the next one's.
        {"reset between scenes", QualityTier::High, {{30, 30.0}, {100, 16.0}}, {}, true},
        // Paced frames whose work leaves most of the budget: four seconds
        // (243 frames of 16.5 ms) step up, then the next four after settling.
        {"room steps up", QualityTier::Low, {{600, 16.5, 5.0}},
         {{QualityTier::Medium, 242}, {QualityTier::High, 516}}},
        {"no higher than high", QualityTier::High, {{600, 16.5, 5.0}}, {}},
        // On the pacer's beat but with work of 10 ms: a dearer tier would not fit.
        {"busy frames are no room", QualityTier::Low, {{600, 16.5, 10.0}}, {}},
        {"unknown work is no room", QualityTier::Low, {{600, 16.5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TierGovernor g(c.start, kBudget);
        std::vector<Step> got;
        int n = 0;
        for (size_t r = 0; r < c.runs.size(); ++r) {
            for (int i = 0; i < c.runs[r].frames; ++i, ++n) {
                const double busy = c.runs[r].busyMs < 0 ? -1 : c.runs[r].busyMs / 1000.0;
                if (auto t = g.frame(c.runs[r].ms / 1000.0, busy)) got.push_back({*t, n});
            }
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
    TierGovernor g(QualityTier::High, kBudget);
    std::optional<QualityTier> step;
    for (int i = 0; i < 60 && !step; ++i) step = g.frame(i % 3 ? 0.036 : 0.2);
    ASSERT_EQ(step, QualityTier::Medium);
    EXPECT_NEAR(g.lastMedian(), 0.036, 1e-9);
}

// A game whose work per frame is what the tier costs, on a pacer that holds
// the budget: each tier's work, with one frame in `slowEvery` 40% longer.
struct TierCost {
    double busyMs[3];  // low, medium, high
};

struct Played {
    std::vector<double> stepsAt;  // seconds of play
    std::vector<QualityTier> to;
    double secondsAt[3] = {0, 0, 0};
};

Played play(const TierCost& cost, QualityTier start, double seconds, int slowEvery = 12) {
    TierGovernor g(start, kBudget);
    Played out;
    double t = 0;
    for (int n = 0; t < seconds; ++n) {
        const double base = cost.busyMs[int(g.tier())] / 1000.0;
        const double busy = n % slowEvery == slowEvery - 1 ? base * 1.4 : base;
        const double dt = std::max(busy, kBudget);
        out.secondsAt[int(g.tier())] += dt;
        t += dt;
        if (auto step = g.frame(dt, busy)) {
            out.stepsAt.push_back(t);
            out.to.push_back(*step);
        }
    }
    return out;
}

TEST(TierGovernor, TheWayUpIsTriedRarelyAndLessOften) {
    // Low has room, medium misses: medium is tried, left, and tried again
    // only after 10 s, then 20 s, then 40 s; in five minutes of play nearly
    // all of it is at low and the tier changes only a handful of times.
    const Played p = play({{5.0, 30.0, 60.0}}, QualityTier::Low, 300);
    ASSERT_GE(p.stepsAt.size(), 4u);
    EXPECT_LE(p.stepsAt.size(), 10u);
    for (size_t i = 0; i < p.to.size(); ++i) EXPECT_EQ(p.to[i], i % 2 ? QualityTier::Low : QualityTier::Medium) << i;
    double hold = TierGovernor::kFirstHoldSeconds;
    for (size_t i = 2; i < p.stepsAt.size(); i += 2) {
        EXPECT_GE(p.stepsAt[i] - p.stepsAt[i - 1], hold) << "try " << i / 2;
        hold *= 2;
    }
    EXPECT_GT(p.secondsAt[int(QualityTier::Low)], 0.95 * 300);

    // Room at every tier: up to high once, and it stays there.
    const Played easy = play({{3.0, 5.0, 12.0}}, QualityTier::Low, 120);
    ASSERT_EQ(easy.to.size(), 2u);
    EXPECT_EQ(easy.to.back(), QualityTier::High);
    EXPECT_LT(easy.stepsAt.back(), 10.0);

    // High misses from the start, medium fits without room: one step, for good.
    const Played settle = play({{6.0, 12.0, 40.0}}, QualityTier::High, 120);
    ASSERT_EQ(settle.to.size(), 1u);
    EXPECT_EQ(settle.to[0], QualityTier::Medium);
    EXPECT_LT(settle.stepsAt[0], 1.5);

    // Slow frames more than a tenth of the time leave no room, though the
    // rest would: low holds.
    EXPECT_TRUE(play({{5.0, 30.0, 60.0}}, QualityTier::Low, 120, 8).to.empty());
}

}  // namespace
