// A display faster than the physics sees the truck move every frame: what is
// drawn is placed between the last two physics steps, not left where a step
// put it.
#include <gtest/gtest.h>

#include "vehicle/TrackFixture.h"

namespace ch::test {
namespace {

TEST(Interpolation, AtTwiceThePhysicsRateEveryFrameShowsTheTruckFurtherOn) {
    Track t;
    VehicleController& v = t.drive(1);
    t.seconds(1);
    t.hold("gas", true);
    t.seconds(3);
    // 240 Hz frames over 120 Hz physics: steps land on every other frame only.
    float last = v.object().position().z;
    for (int i = 0; i < 24; ++i) {
        t.h.engine->frame(1.0 / 240);
        const float z = v.object().position().z;
        EXPECT_GT(z, last + 0.01f) << "frame " << i << " showed the truck where the last one did";
        last = z;
    }
    t.hold("gas", false);
}

}  // namespace
}  // namespace ch::test
