// The attract demo's last words: what happened, in plain words, however the
// run ended. A demo whose time is up while the truck still drives did well.
#include <gtest/gtest.h>

#include "app/DemoReport.h"

namespace ch {
namespace {

// Compares whole closing sentences of the demo report with the text expected for each way a run
// can end. The helper gives a run on level 1 that drove towards a finish, and each case then
// changes just the fields that make its ending different. The length of the demo is not set here,
// so unless a case sets it, the default applies, which reads as a minute.
DemoEnding onLevel1(double seconds, double metres, double topKmh) {
    DemoEnding e;
    e.where = "level 1";
    e.toFinish = true;
    e.drove = true;
    e.seconds = seconds;
    e.metres = metres;
    e.topKmh = topKmh;
    return e;
}

TEST(DemoReport, LastWordsSayWhatHappened) {
    struct Case {
        const char* what;
        DemoEnding ending;
        const char* words;
    };
    std::vector<Case> cases;
    // The average is metres over seconds times 3.6: 880 / 57 * 3.6 is 55.6, printed as 56. The
    // minute named is the planned length, not the 57 s driven.
    cases.push_back({"its minute is up while it drives", onLevel1(57, 880, 60),
                     "demo: the minute of demo is over. The autopilot drove 880 m on level 1 in 57 s "
                     "(average 56 km/h, top 60 km/h) and was still on its way to the finish."});
    DemoEnding longer = onLevel1(118, 1850, 72);
    longer.planned = 120;
    cases.push_back({"a longer run, in kilometres", longer,
                     "demo: the 2 minutes of demo are over. The autopilot drove 1.85 km on level 1 in 118 s "
                     "(average 56 km/h, top 72 km/h) and was still on its way to the finish."});
    // A planned time of 20 s is worded in seconds, and without a finish the sentence stops at "on
    // its way".
    DemoEnding track = onLevel1(20, 400, 80);
    track.where = "the test track";
    track.toFinish = false;
    track.planned = 20;
    cases.push_back({"the test track has no finish", track,
                     "demo: the 20 s of demo are over. The autopilot drove 400 m on the test track in 20 s "
                     "(average 72 km/h, top 80 km/h) and was still on its way."});
    DemoEnding stopped = onLevel1(12, 150, 50);
    stopped.interrupted = true;
    cases.push_back({"stopped with Ctrl+C", stopped,
                     "demo: stopped after 12 s. The autopilot drove 150 m on level 1 in 12 s "
                     "(average 45 km/h, top 50 km/h) and was still on its way to the finish."});
    // The average covers all 57 s, the standing included: 300 / 57 * 3.6 gives 19. Over the 26 s
    // before the stop it would be about 42, above the top speed.
    DemoEnding stuck = onLevel1(57, 300, 40);
    stuck.stoodFor = 31;
    cases.push_back({"stuck at the end", stuck,
                     "demo: the minute of demo is over. The autopilot drove 300 m on level 1 "
                     "(average 19 km/h, top 40 km/h), then stood still for the last 31 s."});
    // Two metres with a top speed of 0 count as not having moved, even though the helper sets
    // drove.
    cases.push_back({"never moved", onLevel1(57, 2, 0),
                     "demo: the minute of demo is over. The truck never got going on level 1."});
    DemoEnding finished = onLevel1(48, 900, 90);
    finished.outcome = DemoEnding::Outcome::Finished;
    finished.paid = 300;
    cases.push_back({"reached the finish", finished,
                     "demo: the autopilot reached the finish of level 1 and earned 300. It drove 900 m on level 1 "
                     "in 48 s (average 68 km/h, top 90 km/h)."});
    DemoEnding late = onLevel1(50, 700, 60);
    late.outcome = DemoEnding::Outcome::OutOfTime;
    cases.push_back({"the level's clock ran out", late,
                     "demo: the clock of level 1 ran out before the finish. The autopilot drove 700 m on level 1 "
                     "in 50 s (average 50 km/h, top 60 km/h)."});
    // Built without the helper, so drove keeps its default, and that alone selects the sentence
    // about a missing truck.
    DemoEnding none;
    none.where = "level 1";
    cases.push_back({"no truck at all", none, "demo: there was no truck to drive on level 1."});

    for (const Case& c : cases) EXPECT_EQ(DemoReport::lastWords(c.ending), c.words) << c.what;
}

}  // namespace
}  // namespace ch
