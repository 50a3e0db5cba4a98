// Stall zones: the level ends at the first frame that finds the truck inside
// while a frame 20 s of game time earlier found it inside too; a pause does
// not count, and the pending checks stay few however long the truck stays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "levelsetup/ModeScene.h"
#include "core/Time.h"
#include "game/play/GameOverCollider.h"

namespace ch::test {
namespace {

const char* const kZone = "Levels/Level1/Stall";

struct Stall {
    ModeScene s{1};
    Object *a, *b, *car;
    GameOverCollider* zone;
    Stall() {
        s.enter(0, 1);
        s.frames(1);
        a = &s.probe("TruckFront", "Player");  // two colliders of one truck
        b = &s.probe("TruckBack", "Player");
        car = &s.probe("Car", "Traffic");
        zone = &s.component<GameOverCollider>(kZone, "GameOverCollider");
        drive();
    }
    void drive() {
        for (int k = 1; k <= 3; ++k) s.controller(k).setEnabled(true);
    }
    bool over() {
        return s.on("Canvas/GameOver") && !s.controller(1).enabled() && !s.controller(2).enabled() &&
               !s.controller(3).enabled();
    }
};

// Timelines in frames of 1/60 s; an event takes place just before the frame
// of its number, as a physics step of that frame would report it.
TEST(StallZone, EndsTwentySecondsOfGameTimeAfterAFrameInsideIfTheTruckIsInsideThen) {
    struct Case {
        const char* name;
        std::multimap<int, std::string> events;
        int endsAt;  // the frame the level ends in, or -1
        int frames;
    };
    // On the zone's edge: one frame in, 36 out. No frame inside ever lies
    // 1200 frames after another (1200 is no multiple of 37), so it never ends.
    std::multimap<int, std::string> flicker;
    for (int f = 1; f < 2600; f += 37) flicker.insert({{f, "+a"}, {f + 1, "-a"}});
    const Case cases[] = {
        {"enters and stays", {{1, "+a"}}, 1201, 1400},
        {"flickers on the edge", flicker, -1, 2600},
        {"leaves after 19 s", {{1, "+a"}, {1141, "-a"}}, -1, 2600},
        {"leaves in the last frame before 20 s", {{1, "+a"}, {1201, "-a"}}, -1, 2600},
        {"leaves after 10 s, back 5 s later", {{1, "+a"}, {601, "-a"}, {901, "+a"}}, 1201, 1400},
        {"out for more than 20 s, then a fresh 20 s", {{1, "+a"}, {301, "-a"}, {1801, "+a"}}, 3001, 3200},
        {"any exit clears, the other collider still inside", {{1, "+a"}, {1, "+b"}, {601, "-a"}}, -1, 2600},
        {"the other collider's next entry sets it again", {{1, "+a"}, {1, "+b"}, {601, "-a"}, {901, "+b"}}, 1201,
         1400},
        {"paused for 30 s inside", {{1, "+a"}, {301, "pause"}, {2101, "resume"}}, 3001, 3200},
        {"paused before it enters", {{1, "pause"}, {601, "resume"}, {601, "+a"}}, 1801, 2000},
        {"a car enters", {{1, "+car"}}, -1, 1500},
        {"a car leaves while the truck stays", {{1, "+a"}, {1, "+car"}, {601, "-car"}}, 1201, 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stall st;
        int endedAt = -1;
        for (int f = 1; f <= c.frames; ++f) {
            auto [from, to] = c.events.equal_range(f);
            for (auto it = from; it != to; ++it) {
                const std::string& e = it->second;
                Object* who = e.substr(1) == "a" ? st.a : e.substr(1) == "b" ? st.b : st.car;
                if (e == "pause") Time::setTimeScale(0);
                else if (e == "resume") Time::setTimeScale(1);
                else if (e[0] == '+') st.s.enter(kZone, *who);
                else st.s.leave(kZone, *who);
            }
            st.s.frames(1);
            if (endedAt < 0 && st.over()) {
                endedAt = f;
                // While the truck stays, every frame ends it again.
                st.s.at("Canvas/GameOver").setActive(false);
                st.drive();
                st.s.frames(1);
                EXPECT_TRUE(st.over()) << "the frame after the end";
                break;
            }
        }
        EXPECT_EQ(endedAt, c.endsAt);
    }
}

// A naive queue holds a call for every frame inside; these hold a few,
// through a long pause and through a truck shuddering on the zone's edge.
TEST(StallZone, PendingChecksStayBoundedThroughALongPauseAndAShudderingTruck) {
    {
        Stall st;
        st.s.enter(kZone, *st.a);
        st.s.frames(60);
        Time::setTimeScale(0);
        st.s.frames(60 * 60 * 10);  // ten minutes paused inside
        EXPECT_LE(st.s.engine->scheduler().pending(), 4u);
        EXPECT_LE(st.zone->staysHeld(), 1u);
        Time::setTimeScale(1);
        st.s.frames(1140);
        EXPECT_FALSE(st.over());
        st.s.frames(1);
        EXPECT_TRUE(st.over()) << "20 s of game time after the first frame inside";
    }
    Stall st;
    int endedAt = -1;
    for (int f = 1; f <= 1300 && endedAt < 0; ++f) {
        // In on odd frames, out on even ones.
        if (f % 2) st.s.enter(kZone, *st.a);
        else st.s.leave(kZone, *st.a);
        st.s.frames(1);
        EXPECT_LE(st.zone->staysHeld(), GameOverCollider::kMaxStays);
        EXPECT_LE(st.s.engine->scheduler().pending(), 4u);
        if (st.over()) endedAt = f;
    }
    EXPECT_EQ(endedAt, 1201) << "the frame 1200 frames after the first inside, itself inside";
}

}  // namespace
}  // namespace ch::test
