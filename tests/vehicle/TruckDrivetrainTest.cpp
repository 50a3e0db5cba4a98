// The automatic gearbox and the governor, without physics.
#include <gtest/gtest.h>

#include "core/vehicle/TruckDrivetrain.h"

namespace ch {
namespace {

TEST(TruckDrivetrain, ShiftsUpWithSpeedDownToFirstAtAStopAndIsGovernedAtTopSpeed) {
    DrivetrainSetup setup;
    setup.topSpeed = 100.0f;
    TruckDrivetrain d(setup);
    const float dt = 1.0f / 120.0f;
    EXPECT_GT(d.step(dt, 0.0f, 1.0f, false), 0.0f);
    EXPECT_EQ(d.gear(), 1);
    int gear = 1;
    float before = 0;
    // Accelerating: the gears only go up, and all of them get used.
    for (float kmh = 0; kmh < 99.0f; kmh += 0.05f) {
        d.step(dt, kmh / 3.6f, 1.0f, false);
        EXPECT_GE(d.gear(), gear) << kmh;
        gear = d.gear();
        EXPECT_LE(d.rpm(), setup.maxRpm + 1.0f);
        before = kmh;
    }
    EXPECT_EQ(gear, int(setup.gears.size()));
    EXPECT_GT(d.step(dt, before / 3.6f, 1.0f, false), 0.0f);
    EXPECT_EQ(d.step(dt, 100.0f / 3.6f, 1.0f, false), 0.0f);  // the governor holds it there
    // Braked to a stop: first gear again, ready to pull away.
    for (float kmh = 100.0f; kmh > 0; kmh -= 0.5f) d.step(dt, kmh / 3.6f, 0.0f, false);
    d.step(dt, 0.0f, 0.0f, false);
    EXPECT_EQ(d.gear(), 1);
}

TEST(TruckDrivetrain, ReversePushesBackwardsUpToTheReverseSpeed) {
    DrivetrainSetup setup;
    setup.reverseSpeed = 16.0f;
    TruckDrivetrain d(setup);
    const float dt = 1.0f / 120.0f;
    EXPECT_LT(d.step(dt, 0.0f, 1.0f, true), 0.0f);
    EXPECT_EQ(d.gear(), -1);
    EXPECT_LT(d.step(dt, -10.0f / 3.6f, 1.0f, true), 0.0f);
    EXPECT_EQ(d.step(dt, -16.0f / 3.6f, 1.0f, true), 0.0f);
}

}  // namespace
}  // namespace ch
