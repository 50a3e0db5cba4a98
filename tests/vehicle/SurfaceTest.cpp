// The ground costs speed: truck 1 on a flat proving ground of each surface,
// wheels that stand on two surfaces at once, and the fields that name them.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/LoadError.h"
#include "core/SceneLibrary.h"
#include "core/render/Road.h"
#include "core/render/Terrain.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

// The proving ground with its hills flattened, so only the surface differs.
// The road runs along x = 0, 11 m wide; its gravel shoulders slope under the
// levelled ground at about 5.9 m from the centre. At x = -100 the truck is
// out on the grass.
struct FlatTrack : test::Track {
    FlatTrack() {
        Terrain& g = *obj("Ground").get<Terrain>();
        g.amplitude = 0;
        g.rimHeight = 0;
    }
    Road& road() { return *obj("Circuit").get<Road>(); }
    Terrain& ground() { return *obj("Ground").get<Terrain>(); }
    // Truck 1 parked at (x, 0.3, z) heading +z, settled on its springs.
    VehicleController& park(float x, float z) {
        VehicleController& v = drive(1);
        v.object().setPosition(vec3(x, 0.3f, z));
        seconds(2);
        return v;
    }
};

struct Pace {
    float at10 = 0, at30 = 0;  // km/h after 10 and 30 s of full gas
};

Pace fullGas(FlatTrack& t, VehicleController& v) {
    t.hold("gas", true);
    Pace r;
    t.seconds(10);
    r.at10 = v.speedKmh();
    t.seconds(20);
    r.at30 = v.speedKmh();
    t.hold("gas", false);
    return r;
}

TEST(Surface, TheSameTruckIsSlowerOnEachRougherGroundAndCrawlsInMud) {
    struct Case {
        const char* name;
        const char* road;  // the road's surface, when it drives on the road
        bool mud;          // off the road, in a mud area
    };
    const Case cases[] = {
        {"asphalt", "asphalt", false}, {"gravel", "gravel", false}, {"dirt", "dirt", false},
        {"grass", nullptr, false},     {"mud", nullptr, true},
    };
    std::vector<Pace> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatTrack t;
        float x = 0;
        if (c.road) {
            t.road().surface = c.road;
        } else {
            x = -100;
            // In the ground's own space (it sits at 150, 475): world (-100, 150), 300 m across either way.
            if (c.mud) t.ground().mudAreas = {vec3(x - 150, 150 - 475, 300)};
        }
        VehicleController& v = t.park(x, 0);
        const Surface want = c.road ? *surfaceNamed(c.road) : c.mud ? Surface::Mud : Surface::Grass;
        for (int i = 0; i < v.truck()->wheelCount(); ++i) EXPECT_EQ(v.truck()->wheel(i).surface, want) << i;
        const Pace r = fullGas(t, v);
        std::printf("surface: %-7s %5.1f km/h after 10 s, %5.1f km/h after 30 s\n", c.name, r.at10, r.at30);
        runs.push_back(r);
        // Whatever the ground, the truck gets going and can drive back off it.
        EXPECT_GT(r.at10, 8.0f);
        EXPECT_LT(std::abs(v.object().position().x - x), 3.0f) << "kept straight";
    }
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_LT(runs[i].at10, runs[i - 1].at10) << cases[i].name << " against " << cases[i - 1].name;
        EXPECT_LE(runs[i].at30, runs[i - 1].at30 + 0.5f) << cases[i].name << " against " << cases[i - 1].name;
    }
    const Pace& asphalt = runs[0];
    const Pace& grass = runs[3];
    const Pace& mud = runs[4];
    EXPECT_NEAR(asphalt.at30, 85.0f, 3.0f) << "the governed top speed on the road";
    EXPECT_LT(grass.at30, 0.6f * asphalt.at30) << "grass takes at least 40% off the top speed";
    EXPECT_LT(grass.at10, 0.75f * asphalt.at10) << "and off the pick-up";
    EXPECT_LT(mud.at30, 20.0f) << "a crawl";
}

TEST(Surface, EachWheelGetsTheGroundUnderItself) {
    // Truck 1's left wheels are at x = -1.05 and -0.96 of its centre, the right at +.
    struct Case {
        const char* name;
        float x;
        const char* road;
        Surface left, right;
    };
    const Case cases[] = {
        {"left on the shoulder", -4.75f, "asphalt", Surface::Gravel, Surface::Asphalt},
        {"left on the grass", -6.3f, "asphalt", Surface::Grass, Surface::Asphalt},
        {"a dirt road's edge", -6.3f, "dirt", Surface::Grass, Surface::Dirt},
        {"right on the shoulder", 4.75f, "asphalt", Surface::Asphalt, Surface::Gravel},
        {"a gravel road", 0.0f, "gravel", Surface::Gravel, Surface::Gravel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatTrack t;
        t.road().surface = c.road;
        VehicleController& v = t.park(c.x, 100);
        TruckPhysics& truck = *v.truck();
        for (int i = 0; i < truck.wheelCount(); ++i) {
            const WheelState w = truck.wheel(i);
            EXPECT_TRUE(w.grounded) << i;
            EXPECT_EQ(w.surface, truck.mount(i).hub.x < 0 ? c.left : c.right)
                << "wheel " << i << " got " << surfaceTraits(w.surface).name;
        }
    }
}

TEST(Surface, ARoadOnGrassOnOneSideIsPulledTowardTheGrass) {
    FlatTrack t;
    VehicleController& v = t.park(-6.3f, 100);
    t.hold("gas", true);
    t.seconds(6);
    // The grass drags the left wheels back: the nose swings left (toward -x).
    EXPECT_LT(v.object().forward().x, -0.01f);
}

TEST(Surface, ANameThatIsNoSurfaceIsRefusedAtItsLine) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    const Case cases[] = {
        {"objects:\n  - name: Lane\n    components:\n      Road: { points: [[0, 0, 0], [0, 0, 9]], surface: cobbles }\n",
         "bad.yaml:4:56: Road.surface: 'cobbles' is not one of asphalt, gravel, dirt"},
        {"objects:\n  - name: Field\n    components:\n      Terrain: { mudAreas: [[10, 20]] }\n",
         "bad.yaml:4:29: expected a list of 3 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            SceneLibrary::parseText(c.yaml, "bad.yaml", test::fixtureContent());
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(surfaceNamed("cobbles"));
    EXPECT_EQ(surfaceNamed("mud"), Surface::Mud);
}

}  // namespace
}  // namespace ch
