#include "core/vehicle/RouteDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ch {

namespace {
constexpr float kPi = 3.14159265f;
float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
vec2 flat(const vec3& v) { return vec2(v.x, v.z); }
// A distance along a loop of length `total`, brought into (-total/2, total/2].
float wrapLength(float d, float total) {
    d = std::fmod(d, total);
    if (d > total * 0.5f) d -= total;
    if (d <= -total * 0.5f) d += total;
    return d;
}
}  // namespace

RouteDriver::RouteDriver(std::vector<vec3> points, bool loop, const RouteDriverLimits& limits)
    : pts_(std::move(points)), loop_(loop), limits_(limits) {
    if (loop_ && pts_.size() > 2) pts_.push_back(pts_.front());
    cum_.assign(pts_.size(), 0.0f);
    for (size_t i = 1; i < pts_.size(); ++i) cum_[i] = cum_[i - 1] + glm::length(flat(pts_[i] - pts_[i - 1]));
    total_ = cum_.empty() ? 0.0f : cum_.back();
}

vec3 RouteDriver::pointAt(float s) const {
    if (pts_.empty()) return vec3(0.0f);
    if (pts_.size() == 1 || total_ <= 0) return pts_.front();
    if (loop_) {
        s = std::fmod(s, total_);
        if (s < 0) s += total_;
    } else {
        s = std::clamp(s, 0.0f, total_);
    }
    const size_t i = firstAfter(s);
    const size_t b = std::clamp<size_t>(i, 1, pts_.size() - 1);
    const float len = cum_[b] - cum_[b - 1];
    const float t = len > 1e-4f ? (s - cum_[b - 1]) / len : 0.0f;
    return glm::mix(pts_[b - 1], pts_[b], std::clamp(t, 0.0f, 1.0f));
}

size_t RouteDriver::firstAfter(float s) const {
    // The calls walk along the route: a step or two from the last answer
    // finds the same index a binary search would.
    size_t i = std::min(hint_, cum_.size());
    for (int k = 0; k < 4; ++k) {
        if (i > 0 && cum_[i - 1] > s) --i;
        else if (i < cum_.size() && cum_[i] <= s) ++i;
        else return hint_ = i;
    }
    return hint_ = size_t(std::upper_bound(cum_.begin(), cum_.end(), s) - cum_.begin());
}

float RouteDriver::headingAt(float s) const {
    const vec3 d = pointAt(s + 2.5f) - pointAt(s - 2.5f);
    return std::atan2(d.x, d.z);
}

float RouteDriver::project(const vec3& p, bool global) const {
    // Closest point on the line; after the start only near where we were
    // (15 m back to 60 m ahead), so a route that crosses itself is followed
    // in order, and a long route costs no more than a short one.
    float best = std::numeric_limits<float>::max(), bestS = s_;
    const vec2 q = flat(p);
    auto consider = [&](size_t i) {
        const vec2 a = flat(pts_[i - 1]), b = flat(pts_[i]);
        const vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(q - (a + ab * t));
        if (d < best) {
            best = d;
            bestS = cum_[i - 1] + t * (cum_[i] - cum_[i - 1]);
        }
    };
    // Every segment that overlaps [from, to] of the route's length.
    auto scan = [&](float from, float to) {
        size_t i = size_t(std::upper_bound(cum_.begin(), cum_.end(), from) - cum_.begin());
        for (i = std::max<size_t>(i, 1); i < pts_.size() && cum_[i - 1] <= to; ++i) consider(i);
    };
    constexpr float kBehind = 15.0f, kAhead = 60.0f;
    if (global || total_ <= kBehind + kAhead) {
        for (size_t i = 1; i < pts_.size(); ++i) consider(i);
    } else if (!loop_) {
        scan(s_ - kBehind, s_ + kAhead);
    } else {
        const float at = wrapLength(s_, total_) < 0 ? wrapLength(s_, total_) + total_ : wrapLength(s_, total_);
        const float from = at - kBehind, to = at + kAhead;
        scan(std::max(from, 0.0f), std::min(to, total_));
        if (from < 0) scan(from + total_, total_);
        if (to > total_) scan(0.0f, to - total_);
    }
    return bestS;
}

DriveInput RouteDriver::drive(const vec3& rear, const vec3& forward, float speed, float maxSteer, float wheelbase) {
    DriveInput in;
    in.analogSteer = true;
    if (pts_.size() < 2 || total_ <= 0) {
        finished_ = true;
        return in;
    }
    s_ = project(rear, !started_);
    started_ = true;

    // Steering: pure pursuit on a point one look-ahead distance down the line.
    const float v = std::max(speed, 0.0f);
    const float lookAhead = std::clamp(5.0f + 0.55f * v, 9.0f, 30.0f);
    const vec3 aim = pointAt(s_ + lookAhead);
    const vec2 f = glm::normalize(flat(forward) + vec2(1e-6f, 0.0f));
    const vec2 toAim = flat(aim - rear);
    const float dist = std::max(glm::length(toAim), 1.0f);
    const float alpha = std::atan2(f.x * toAim.y - f.y * toAim.x, glm::dot(f, toAim));
    // Positive to the right: in x-z with forward +z, right is +x.
    const float delta = std::atan(2.0f * wheelbase * std::sin(-alpha) / dist);
    in.steer = std::clamp(delta / std::max(maxSteer, 0.01f), -1.0f, 1.0f);

    // Speed: no faster than the bends ahead allow, braking in time for them.
    float target = limits_.cruise;
    const float preview = std::max(40.0f, v * v / (2.0f * limits_.braking) + 20.0f);
    constexpr float step = 5.0f;
    float prevHeading = headingAt(s_);
    for (float d = step; d <= preview; d += step) {
        if (!loop_ && s_ + d > total_) break;
        const float h = headingAt(s_ + d);
        const float curvature = std::abs(wrapAngle(h - prevHeading)) / step;
        prevHeading = h;
        if (curvature < 1e-4f) continue;
        const float bend = std::sqrt(limits_.lateral / curvature);
        target = std::min(target, std::sqrt(bend * bend + 2.0f * limits_.braking * std::max(d - 10.0f, 0.0f)));
    }
    if (!loop_) {
        const float remaining = total_ - s_;
        target = std::min(target, std::sqrt(2.0f * limits_.braking * std::max(remaining - 3.0f, 0.0f)));
        if (remaining < 6.0f && std::abs(speed) < 0.5f) finished_ = true;
    }
    if (finished_) return in;

    const float err = target - speed;
    if (err > 0) {
        in.gas = std::clamp(0.2f + 0.4f * err, 0.0f, 1.0f);
    } else if (err < -0.8f && speed > 1.0f) {
        // Only while rolling forwards: the brake pedal at a standstill means reverse.
        in.brake = std::clamp(-0.3f * err, 0.0f, 1.0f);
    }
    return in;
}

}  // namespace ch
