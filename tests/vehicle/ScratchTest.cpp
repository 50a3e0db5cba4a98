#include <gtest/gtest.h>
#include <cstdio>
#include "vehicle/TrackFixture.h"
#include "platform/bullet/RaycastTruck.h"
using namespace ch;
TEST(Scratch, Telemetry) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& o = v.object();
    t.seconds(2);
    std::printf("rest pos %.3f %.3f %.3f grounded %d\n", o.position().x, o.position().y, o.position().z, v.truck()->groundedWheels());
    t.hold("gas", true);
    for (int i = 0; i < 40; ++i) {
        t.seconds(1);
        std::printf("t=%2d v=%6.1f km/h gear %d rpm %5.0f pos %.1f %.2f %.1f\n", i+1, v.speedKmh(), v.gear(), v.rpm(), o.position().x, o.position().y, o.position().z);
    }
}
