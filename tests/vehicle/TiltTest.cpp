// What an accelerometer reading steers, for the ways a player holds the
// device: the dead zone round level, the proportional stretch, full lock and
// beyond it, and the two landscape holds, whose sideways axes are the
// device's up-down axis taken in opposite directions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Tilt.h"

namespace ch {
namespace {

constexpr float G = Tilt::kStandardGravity;

// The reading of a device held in `turn` with its screen tilted `deg` to the
// right (right side down), upright otherwise: the sensor measures the push
// against gravity, so up the screen and towards its raised side.
vec3 reading(ScreenTurn turn, float deg) {
    const float s = std::sin(glm::radians(deg)), c = std::cos(glm::radians(deg));
    const vec3 screenUp(-s, c, 0.0f);  // the push, in screen axes
    switch (turn) {
        case ScreenTurn::LandscapeLeft: return G * vec3(screenUp.y, -screenUp.x, 0.0f);
        case ScreenTurn::LandscapeRight: return G * vec3(-screenUp.y, screenUp.x, 0.0f);
        case ScreenTurn::PortraitFlipped: return G * vec3(-screenUp.x, -screenUp.y, 0.0f);
        case ScreenTurn::Natural: break;
    }
    return G * screenUp;
}

struct Hold {
    const char* name;
    vec3 accel;
    ScreenTurn turn;
    float steer;
};

const Hold kHolds[] = {
    {"portrait level", reading(ScreenTurn::Natural, 0), ScreenTurn::Natural, 0.0f},
    {"portrait 3 deg right: dead zone", reading(ScreenTurn::Natural, 3), ScreenTurn::Natural, 0.0f},
    {"portrait 10 deg right", reading(ScreenTurn::Natural, 10), ScreenTurn::Natural, 0.25f},
    {"portrait 16 deg left", reading(ScreenTurn::Natural, -16), ScreenTurn::Natural, -0.5f},
    {"portrait 28 deg right: full lock", reading(ScreenTurn::Natural, 28), ScreenTurn::Natural, 1.0f},
    {"portrait 70 deg left: no further", reading(ScreenTurn::Natural, -70), ScreenTurn::Natural, -1.0f},
    {"landscape left level", reading(ScreenTurn::LandscapeLeft, 0), ScreenTurn::LandscapeLeft, 0.0f},
    {"landscape left 10 deg right", reading(ScreenTurn::LandscapeLeft, 10), ScreenTurn::LandscapeLeft, 0.25f},
    {"landscape left 40 deg left", reading(ScreenTurn::LandscapeLeft, -40), ScreenTurn::LandscapeLeft, -1.0f},
    {"landscape right level", reading(ScreenTurn::LandscapeRight, 0), ScreenTurn::LandscapeRight, 0.0f},
    {"landscape right 10 deg right", reading(ScreenTurn::LandscapeRight, 10), ScreenTurn::LandscapeRight, 0.25f},
    {"landscape right 16 deg left", reading(ScreenTurn::LandscapeRight, -16), ScreenTurn::LandscapeRight, -0.5f},
    // The same reading held the other way round steers the other way.
    {"landscape left's right tilt, held right", reading(ScreenTurn::LandscapeLeft, 10), ScreenTurn::LandscapeRight,
     -0.25f},
    {"upside down 10 deg right", reading(ScreenTurn::PortraitFlipped, 10), ScreenTurn::PortraitFlipped, 0.25f},
    // Raw figures as a phone gives them: in landscape left, leaning right
    // puts part of gravity's pull on the device's y axis.
    {"landscape left, 2 m/s^2 on y", vec3(9.6f, 2.0f, 0.5f), ScreenTurn::LandscapeLeft, 0.3230f},
    {"flat on a table", vec3(0.3f, -0.2f, G), ScreenTurn::LandscapeLeft, 0.0f},
    {"nothing read", vec3(0.0f), ScreenTurn::Natural, 0.0f},
};

TEST(Tilt, SensorReadingsSteerByHowTheScreenIsHeld) {
    for (const Hold& h : kHolds) {
        SCOPED_TRACE(h.name);
        EXPECT_NEAR(Tilt::steerFromSensor(h.accel, h.turn), h.steer, 2e-3f);
    }
}

}  // namespace
}  // namespace ch
