#include <gtest/gtest.h>
#include <cstdio>
#include "vehicle/TrackFixture.h"
#include "platform/bullet/RaycastTruck.h"
#include "platform/mesh/MeshData.h"
#include "platform/vehicle/Route.h"
using namespace ch;
static void print(const char* tag, VehicleController& v) {
    Object& o = v.object();
    vec3 e = o.localEulerAngles();
    std::printf("%s v=%6.1f km/h gear %d pos %.1f %.2f %.1f euler %.1f %.1f %.1f steer %.2f rev %d\n", tag, v.speedKmh(), v.gear(), o.position().x, o.position().y, o.position().z, e.x, e.y, e.z, v.steering(), v.reversing());
}
TEST(Scratch, Telemetry) {
    for (int n = 1; n <= 3; ++n) {
    test::Track t;
    VehicleController& v = t.drive(n);
    t.seconds(1);
    t.hold("gas", true);
    double t60 = t.until([&]{ return v.speedKmh() >= 60; }, 40);
    std::printf("truck %d 0-60 %.1f s\n", n, t60);
    t.hold("gas", false);
    t.hold("brake", true);
    vec3 p0 = v.object().position();
    double ts = t.until([&]{ return v.speedKmh() < 0.5; }, 30);
    std::printf("stop in %.1f s, %.1f m\n", ts, glm::length(v.object().position()-p0));
    t.seconds(6);
    print("reverse", v);
    t.hold("brake", false);
    t.seconds(3);
    print("released", v);
    vec3 a = v.object().position(); t.seconds(2); vec3 b = v.object().position();
    std::printf("rest drift %.6f\n", glm::length(b-a));
    t.hold("gas", true); t.seconds(3); t.hold("right", true);
    for (int i=0;i<4;++i){ t.seconds(0.5); print("right", v);}
    t.hold("right", false); t.hold("left", true);
    for (int i=0;i<4;++i){ t.seconds(0.5); print("left", v);}
    }
}
TEST(Scratch, Lap) {
    for (int n = 1; n <= 3; ++n) {
    test::Track t;
    VehicleController& v = t.drive(n);
    t.seconds(1);
    std::string err;
    ASSERT_TRUE(vehicleAutopilot(true, err)) << err;
    Route* r = Route::nearest(v.object().position());
    auto line = r->worldPoints();
    float maxRoll = 0, maxOff = 0, maxV = 0;
    for (int i = 0; i < 60*150; ++i) {
        t.h.frames(1);
        vec3 e = v.object().localEulerAngles();
        float roll = std::abs(e.z > 180 ? e.z - 360 : e.z);
        maxRoll = std::max(maxRoll, roll);
        maxOff = std::max(maxOff, mesh::distanceToPolylineXZ(line, v.object().position(), nullptr, true));
        maxV = std::max(maxV, v.speedKmh());
        if (i % 600 == 0) { print("lap", v); std::printf("   in steer %.4f gas %.2f brake %.2f\n", v.input().steer, v.input().gas, v.input().brake); }
    }
    std::printf("truck %d max roll %.1f deg, max off line %.1f m, max v %.1f\n", n, maxRoll, maxOff, maxV);
    }
}
TEST(Scratch, Extreme) {
    for (int n = 1; n <= 3; ++n) {
    test::Track t;
    VehicleController& v = t.drive(n);
    t.seconds(1);
    t.hold("gas", true);
    t.until([&]{ return v.speedKmh() >= v.topSpeed - 3; }, 60);
    print("top", v);
    t.hold("right", true);
    float maxRoll = 0;
    for (int i = 0; i < 240; ++i) { t.h.frames(1); vec3 up = v.object().up(); maxRoll = std::max(maxRoll, glm::degrees(std::acos(std::clamp(up.y, -1.f, 1.f)))); }
    print("turn", v);
    std::printf("truck %d max tilt %.1f grounded %d\n", n, maxRoll, v.truck()->groundedWheels());
    }
}
