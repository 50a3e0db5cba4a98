#pragma once
// Drives along a route like a careful driver: pure-pursuit steering toward a
// point ahead on the line, and a speed that allows for the bends to come and
// for stopping at the end.
#include <vector>

#include "core/Math.h"
#include "core/vehicle/DriveInput.h"

namespace ch {

struct RouteDriverLimits {
    float cruise = 60.0f / 3.6f;  // m/s on the straights
    float lateral = 1.8f;         // m/s^2 allowed in bends
    float braking = 2.0f;         // m/s^2 planned when slowing down
};

class RouteDriver {
public:
    RouteDriver(std::vector<vec3> points, bool loop, const RouteDriverLimits& limits = {});

    // `rear`: middle of the rear axles; `forward`: the truck's heading;
    // `speed` along it (m/s); `maxSteer`: the steering angle full lock gives
    // now (radians); `wheelbase`: front axle to `rear` (m).
    DriveInput drive(const vec3& rear, const vec3& forward, float speed, float maxSteer, float wheelbase);
    // Reached the end of an open route and stopped.
    bool finished() const { return finished_; }

private:
    // The point `s` metres along the route.
    vec3 pointAt(float s) const;
    float project(const vec3& p, bool global) const;
    float headingAt(float s) const;
    // The first point further along than `s` (std::upper_bound on cum_).
    size_t firstAfter(float s) const;
    std::vector<vec3> pts_;
    std::vector<float> cum_;  // distance at each point (a loop repeats the first at the end)
    bool loop_;
    RouteDriverLimits limits_;
    float total_ = 0;
    float s_ = 0;
    bool started_ = false;
    bool finished_ = false;
    mutable size_t hint_ = 0;  // firstAfter's last answer
};

}  // namespace ch
