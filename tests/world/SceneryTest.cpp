// Scenery that answers the truck: a "Player" box and an untagged one driven
// through real trigger volumes (tests/fixtures/world/scenes/Scenery.yaml).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim/Animation.h"
#include "core/anim/Animator.h"
#include "world/WorldFixture.h"

namespace ch::test {
namespace {

struct Scenery : World {
    Scenery() : World("Scenery", true) {}
    // Puts the box at a volume's centre (or far off) and lets physics see it.
    void move(const std::string& who, const std::string& to) {
        obj(who).setPosition(to.empty() ? vec3(0, 1, who == "Truck" ? -100 : -200) : obj(to).position());
        frames(2);
    }
    bool on(const std::string& path) { return obj(path).activeSelf(); }
    // x of an animated body: the fixture clips slide it 1 unit a second.
    float slide(const std::string& zone) { return obj(zone + "/Walker/Body").localPosition().x; }
};

// Each toggling prop: an untagged body coming and going changes nothing;
// the truck switches the objects on while inside and off once out, every
// time. Enter and Exit only hear entries: the car stays as the last entry left it.
TEST(SceneryZones, OnlyThePlayerTogglesAndEveryVisitCounts) {
    struct Case {
        const char* zone;
        std::vector<std::string> objects;
        bool onInside, onAfterLeaving;
    };
    const Case cases[] = {
        {"RainZone", {"WaterLake", "Rain1", "Rain2", "Rain3"}, true, false},
        {"DustZone", {"Dust1", "Dust2", "Dust3"}, true, false},
        {"WaterZone", {"Splash1", "Splash2", "Splash3"}, true, false},
        {"EnterZone", {"Car"}, true, true},
    };
    for (const Case& c : cases) {
        Scenery s;
        s.move("Cow", c.zone);
        for (const auto& o : c.objects) EXPECT_FALSE(s.on(o)) << c.zone << ": an untagged body switched " << o;
        s.move("Cow", "");
        for (int visit = 1; visit <= 3; ++visit) {
            s.move("Truck", c.zone);
            for (const auto& o : c.objects) EXPECT_EQ(s.on(o), c.onInside) << c.zone << " visit " << visit << ": " << o;
            s.move("Truck", "");
            for (const auto& o : c.objects)
                EXPECT_EQ(s.on(o), c.onAfterLeaving) << c.zone << " visit " << visit << " left: " << o;
        }
    }
}

TEST(SceneryZones, AnExitReachedFirstSwitchesTheCarOffAndTheEnterBringsItBack) {
    Scenery s;
    s.obj("Car").setActive(true);
    s.move("Cow", "ExitZone");
    EXPECT_TRUE(s.on("Car"));
    s.move("Truck", "ExitZone");
    EXPECT_FALSE(s.on("Car"));
    s.move("Truck", "");
    EXPECT_FALSE(s.on("Car")) << "leaving the exit does nothing";
    s.move("Truck", "EnterZone");
    EXPECT_TRUE(s.on("Car"));
}

// The animals: each entry switches the mover's animator on and restarts
// "Jump"; the settle clip follows each entry after its delay in game time.
// Two entries 1 s apart give two settles, the second 1 s after the first
// (the clip's slide starts again from 0). An untagged body does nothing.
TEST(SceneryAnimals, EveryEntryJumpsAndSettlesAfterItsOwnDelay) {
    struct Case {
        const char* zone;
        const char* settle;
        double delay;
    };
    const Case cases[] = {{"GorillaZone", "Idle", 3.25}, {"CheetahZone", "Fight Idle", 2.0}};
    for (const Case& c : cases) {
        Scenery s;
        const std::string z = c.zone;
        Animation& body = s.part<Animation>(z + "/Walker/Body");
        Animator& walker = s.part<Animator>(z + "/Walker");
        s.move("Cow", c.zone);
        EXPECT_FALSE(walker.enabled()) << c.zone;
        EXPECT_EQ(body.current(), "") << c.zone;
        s.move("Cow", "");

        s.move("Truck", c.zone);  // 2 frames: entered in the first
        EXPECT_TRUE(walker.enabled()) << c.zone;
        EXPECT_EQ(body.current(), "Jump") << c.zone;
        s.move("Truck", "");
        s.frames(60 - 4);
        s.move("Truck", c.zone);  // 1 s after the first entry
        EXPECT_EQ(body.current(), "Jump") << c.zone;
        EXPECT_LT(s.slide(z), 10.1f) << c.zone << ": the second entry started the jump again";
        s.move("Truck", "");
        // The first settle: the delay after the first entry.
        s.seconds(c.delay - 1.0 - 4.0 / 60.0 - 0.1);
        EXPECT_EQ(body.current(), "Jump") << c.zone << ": settled early";
        s.seconds(0.2);
        EXPECT_EQ(body.current(), c.settle) << c.zone;
        // The second one restarts it 1 s later: its slide falls back to 0.
        s.seconds(0.8);
        EXPECT_GT(s.slide(z), 0.7f) << c.zone;
        s.seconds(0.2);
        EXPECT_EQ(body.current(), c.settle) << c.zone;
        EXPECT_LT(s.slide(z), 0.2f) << c.zone << ": no second settle 1 s after the first";
    }
}

// Paused, the settle waits: its delay counts game time.
TEST(SceneryAnimals, TheSettleWaitsWhilePaused) {
    Scenery s;
    Animation& body = s.part<Animation>("GorillaZone/Walker/Body");
    s.move("Truck", "GorillaZone");
    s.pause(true);
    s.seconds(5);
    EXPECT_EQ(body.current(), "Jump");
    s.pause(false);
    s.seconds(3.3);
    EXPECT_EQ(body.current(), "Idle");
}

// The guard salutes the truck once: his volume goes off with the salute, so
// the truck coming back finds him as he was.
TEST(SceneryGuard, SalutesOnceAndOnlyThePlayer) {
    Scenery s;
    Animator& guard = s.part<Animator>("Guard");
    s.frames(1);
    ASSERT_EQ(guard.state(), "Rest");
    s.move("Cow", "Guard");
    EXPECT_EQ(guard.state(), "Rest") << "an untagged body was saluted";
    s.move("Cow", "");
    s.move("Truck", "Guard");
    EXPECT_EQ(guard.state(), "Salute");
    Component* volume = s.obj("Guard").getByClass("TriggerVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->enabled());
    s.move("Truck", "");
    guard.play("Rest");
    s.move("Truck", "Guard");
    EXPECT_EQ(guard.state(), "Rest") << "saluted a second time";
}

}  // namespace
}  // namespace ch::test
