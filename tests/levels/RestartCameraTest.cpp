// A restart brings the stored level straight back: the trucks are put at its
// start, and the chase camera cuts there framed as it will stay, instead of
// catching up over seconds from where the scene had the trucks (a few metres
// of placement read as speed).
#include <gtest/gtest.h>

#include "levels/LevelDrive.h"
#include "core/Object.h"

namespace ch::test {
namespace {

TEST(RestartCamera, CutsToTheLevelsStartOnTheFrameTheTrucksArePlaced) {
    struct Case {
        int mode, level;
    };
    for (const Case c : {Case{1, 9}, Case{1, 10}, Case{2, 9}, Case{2, 10}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        EngineHarness h(CRUDEHAUL_SOURCE_CONTENT, c.mode == 1 ? "Environment" : "Environment2");
        h.prefs.setInt(c.mode == 1 ? "Restart" : "Restart2", 0);
        h.prefs.setInt(c.mode == 1 ? "Level" : "Level2", c.level);
        h.prefs.setInt("1CH", 1);
        h.engine->setPhysics(makePhysicsWorld());
        h.engine->start();
        Object* truck = drive::need(h, "OilTanker1");
        Object* camera = drive::need(h, "Cameras/ChaseCameraRig1");
        ASSERT_TRUE(drive::runUntil(h, 5.0, [&] { return truck->placements() > 0; })) << "never placed";
        h.frames(1);
        const vec3 first = camera->position() - truck->position();
        h.frames(90);  // standing at the start behind the instructions
        const vec3 settled = camera->position() - truck->position();
        EXPECT_LT(glm::distance(first, settled), 1.0f)
            << "first " << first.x << ", " << first.y << ", " << first.z << "; settled " << settled.x << ", "
            << settled.y << ", " << settled.z;
    }
}

}  // namespace
}  // namespace ch::test
