// A link that cannot be opened is news for the player: a line over the scene
// for a few seconds of real time, not only a line in the log.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/App.h"
#include "core/ui/NoticeOverlay.h"

namespace ch::test {
namespace {

TEST(Notice, ARefusedLinkShowsALineForFourSecondsThenNothing) {
    EngineHarness h;
    h.engine->start();
    NoticeOverlay overlay(*h.engine);
    UIDrawList drawn;
    overlay.draw(drawn, {1280, 720});
    EXPECT_TRUE(drawn.quads.empty());

    App::openAddress("file:///etc/passwd");
    EXPECT_EQ(h.engine->notice(), "Could not open the link");
    overlay.draw(drawn, {1280, 720});
    ASSERT_FALSE(drawn.quads.empty());
    // Low on the screen, clear of the banners along the top.
    for (const UIQuad& q : drawn.quads) EXPECT_GT(q.min.y, 720 * 0.75f);

    h.frames(60 * 3 + 50);
    EXPECT_EQ(h.engine->notice(), "Could not open the link");
    h.frames(20);
    EXPECT_EQ(h.engine->notice(), "");
    drawn.quads.clear();
    overlay.draw(drawn, {1280, 720});
    EXPECT_TRUE(drawn.quads.empty());
}

}  // namespace
}  // namespace ch::test
