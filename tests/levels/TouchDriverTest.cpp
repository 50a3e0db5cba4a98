// Every level of both modes with truck 1, driven the way a player on a phone
// drives: the steering set to the left and right buttons, and fingers going
// down and up on the HUD's buttons and pedals through the same touch path a
// screen uses. The driver looks at the truck and the road every frame, takes
// the autopilot's advice as what it would choose, and presses late by its
// reaction time. A level fails when the clock runs out, or earlier when the
// truck is flipped, off the road or stuck, naming which ("touch-driver:"
// lines give each level's time against its limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "engine/EngineHarness.h"
#include "levels/LevelDrive.h"
#include "game/play/GameTime.h"
#include "core/Time.h"
#include "kit/TestBackends.h"
#include "core/ui/HoldControl.h"
#include "core/ui/UISystem.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"
#include "core/vehicle/VehicleScenario.h"
#include "game/world/Traffic.h"

namespace ch::test {
namespace {

using drive::kFrame;
using drive::need;
using drive::press;
using drive::runUntil;

// Game seconds between seeing and pressing.
constexpr double kReaction = 0.2;
// A steering button is held or left for at least this long: a thumb taps, it
// does not flicker.
constexpr double kStretch = 0.1;
// What ends a drive early: the truck this far (m) from the route's line for
// kOffRoadSeconds, on its side for kFlippedSeconds, or no headway along the
// route in kStuckSeconds.
constexpr float kOffRoad = 14.0f;
constexpr double kOffRoadSeconds = 4.0, kFlippedSeconds = 2.0, kStuckSeconds = 20.0;
// A change of speed (m/s) in one frame that no brake or engine gives: a blow.
constexpr float kJolt = 4.0f;

// The buttons ease the truck's steering toward full lock at kSteerRate a
// second (quicker back toward straight): a thumb learns this feel and
// reckons from its own presses where the steering is.
constexpr float kSteerRate = 2.2f, kSteerReturn = kSteerRate * 1.6f;

float steerAfter(float steer, int button, double seconds) {
    const float rate = std::abs(float(button)) < std::abs(steer) ? kSteerReturn : kSteerRate;
    const float room = float(button) - steer;
    return steer + std::copysign(std::min(std::abs(room), float(rate * seconds)), room);
}

// What the driver sees in one look: the advice it would follow and the
// speedometer.
struct Look {
    double at = 0;
    DriveInput advice;
    float kmh = 0;
};

struct Want {
    bool gas = false, brake = false, left = false, right = false;
    // The gear switch above the pedal: the brake pedal takes the gas pedal's
    // place only in reverse, so braking is REVERSE, brake, let go, FORWARD.
    bool tapReverse = false, tapForward = false;
};

// Two thumbs: the right one on the pedal and the gear switch, the left one
// on the steering buttons. Fed a look at the road that is kReaction old,
// they choose what to hold.
struct Thumbs {
    float steer = 0;         // reckoned steering, -1 left .. 1 right
    int button = 0;          // the steering button held: -1, 0 or 1
    double sinceChange = 1;  // game seconds since the steering thumb moved
    bool gas = false, brake = false;

    // `reverseGear`: the switch shows FORWARD, so the pedal is the brake.
    Want follow(const Look* look, bool reverseGear, double dt) {
        steer = steerAfter(steer, button, dt);
        sinceChange += dt;
        Want w;
        if (!look) {
            gas = brake = false;
            if (button != 0) change(0);
            return w;
        }
        const DriveInput& advice = look->advice;
        // The button that leaves the steering nearest the advice by the time
        // this thumb could move again, the one held already unless another is
        // clearly nearer.
        if (sinceChange >= kStretch) {
            auto miss = [&](int b) {
                return std::abs(steerAfter(steer, b, kStretch) - advice.steer) - (b == button ? 0.04f : 0.0f);
            };
            int best = button;
            for (int b : {0, -1, 1})
                if (miss(b) < miss(best)) best = b;
            if (best != button) change(best);
        }
        w.left = button < 0;
        w.right = button > 0;
        // Firm braking well above a crawl only: the brake held to a standstill
        // would back the truck up.
        const bool wantBrake = brake ? advice.brake > 0.3f && look->kmh > 12.0f
                                     : advice.brake >= 0.5f && look->kmh > 20.0f;
        if (wantBrake) {
            gas = false;
            brake = reverseGear;
            w.tapReverse = !reverseGear;
        } else if (reverseGear) {
            // Off the brake first, then back to FORWARD.
            gas = false;
            w.tapForward = !brake;
            brake = false;
        } else {
            // On or off the gas with some slack, so it is held for a stretch.
            gas = gas ? advice.gas > 0.22f : advice.gas >= 0.3f;
        }
        w.gas = gas;
        w.brake = brake;
        return w;
    }
    void change(int b) {
        button = b;
        sinceChange = 0;
    }
};

// A finger on one HUD control: down and up at its centre, queued as the
// window queues a touch screen's events.
struct Finger {
    Finger(EngineHarness& harness, Object* on, int finger) : h(harness), control(on), id(finger) {}
    EngineHarness& h;
    Object* control;
    int id;
    bool down = false;
    int presses = 0;
    std::string covered;  // what took a press meant for this control

    void set(bool on) {
        if (on == down) return;
        const vec2 p = place(on);
        h.engine->queuePointer({id, p, on ? PointerEvent::Down : PointerEvent::Up});
        down = on;
    }
    // Down and up within one frame's input: a switch, not a pedal.
    void tap() {
        const vec2 p = place(true);
        h.engine->queuePointer({id, p, PointerEvent::Down});
        h.engine->queuePointer({id, p, PointerEvent::Up});
    }

private:
    // The control's centre; a press there that another element would take is
    // noted, once.
    vec2 place(bool pressing) {
        const std::optional<vec2> at = h.engine->ui().screenCenter(*control);
        if (!at) throw std::runtime_error(control->name() + " has no place on screen");
        if (pressing) {
            Object* hit = h.engine->ui().hitTest(*at, h.engine->allRoots());
            if (hit != control && covered.empty()) covered = hit ? hit->name() : std::string("nothing");
            ++presses;
        }
        return *at;
    }
};

// A tap on a menu button, answered in the next frame.
void tap(EngineHarness& h, const std::string& path) {
    Object* o = need(h, path);
    const std::optional<vec2> at = h.engine->ui().screenCenter(*o);
    if (!at) throw std::runtime_error(path + " has no place on screen");
    Object* hit = h.engine->ui().hitTest(*at, h.engine->allRoots());
    if (hit != o) throw std::runtime_error("a tap on " + path + " reaches " + (hit ? hit->name() : "nothing"));
    h.engine->queuePointer({9, *at, PointerEvent::Down});
    h.engine->queuePointer({9, *at, PointerEvent::Up});
    h.frames(1);
}

// Where the truck is along the route and how far off its line, looked for
// near where it was (routes may pass close to themselves).
struct RouteTrack {
    std::vector<vec3> pts;
    std::vector<float> along;
    float s = 0, off = 0;
    bool started = false;

    explicit RouteTrack(std::vector<vec3> points) : pts(std::move(points)), along(pts.size(), 0.0f) {
        for (size_t i = 1; i < pts.size(); ++i)
            along[i] = along[i - 1] + glm::length(vec2(pts[i].x - pts[i - 1].x, pts[i].z - pts[i - 1].z));
    }
    float length() const { return along.empty() ? 0.0f : along.back(); }
    void update(vec3 p) {
        float best = std::numeric_limits<float>::max(), bestS = s;
        const vec2 q(p.x, p.z);
        for (size_t i = 1; i < pts.size(); ++i) {
            if (started && (along[i] < s - 30.0f || along[i - 1] > s + 80.0f)) continue;
            const vec2 a(pts[i - 1].x, pts[i - 1].z), b(pts[i].x, pts[i].z);
            const vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(q - (a + ab * t));
            if (d < best) {
                best = d;
                bestS = along[i - 1] + t * (along[i] - along[i - 1]);
            }
        }
        s = bestS;
        off = best;
        started = true;
    }
};

struct Outcome {
    bool finished = false;
    std::string why;     // what ended the drive when it did not finish
    double seconds = 0;  // game time from the hand-over to the finish
    int limit = 0;
    int presses = 0;     // fingers put down on the driving controls
    std::string covered;  // a driving control whose press something else took
    double wall = 0;      // real seconds the drive took to simulate
};

std::string pathOf(const Object& o) { return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name(); }

// The traffic vehicle nearest the truck, named by its path, if one is near
// enough to have struck it.
std::string nearestTraffic(EngineHarness& h, const Object& truck) {
    const Object* best = nullptr;
    float bestD = 1e9f;
    for (Component* c : h.engine->scene().componentsInOrder()) {
        if (!dynamic_cast<Traffic*>(c) || !c->object().activeInHierarchy()) continue;
        const float d = glm::length(c->object().position() - truck.position());
        if (d < bestD) {
            bestD = d;
            best = &c->object();
        }
    }
    if (!best || bestD > 20.0f) return "no traffic within 20 m";
    char b[32];
    std::snprintf(b, sizeof b, " (%.0f m away)", bestD);
    return pathOf(*best) + b;
}

std::string at(const RouteTrack& r) {
    char b[96];
    std::snprintf(b, sizeof b, " at %.0f m of the route's %.0f m", r.s, r.length());
    return b;
}

Outcome drive(int mode, int level) {
    const auto wallFrom = std::chrono::steady_clock::now();
    EngineHarness h(gameContent(), mode == 1 ? "Environment" : "Environment2", false, /*parseAhead=*/false);
    drive::openMode(h, mode, 1);
    VehicleScenario::releaseAll();

    const std::string world = "Levels/Level" + std::to_string(level);
    Outcome out;
    tap(h, "Panels/LevelSelect/Pannel/Level" + std::to_string(level));
    Object* instructions = need(h, world + "/Instructions");
    if (!runUntil(h, 5, [&] { return instructions->activeInHierarchy(); })) {
        out.why = "no instruction card after the level button";
        return out;
    }
    out.limit = need(h, world + "/Timer")->get<GameTime>()->Seconds;
    Object* timer = need(h, world + "/Timer");
    h.frames(30);  // the card comes up before a player can read its skip
    tap(h, world + "/Instructions/Card/Skip");
    if (!runUntil(h, 5, [&] { return timer->activeInHierarchy(); })) {
        out.why = "the skip never handed the truck over";
        return out;
    }
    // The steering button goes wheel, tilt, buttons.
    Object* left = need(h, "Hud/Left");
    for (int n = 0; n < 3 && !left->activeInHierarchy(); ++n) {
        tap(h, "Hud/Setting");
        h.frames(1);
    }
    if (!left->activeInHierarchy()) {
        out.why = "three presses of the steering button never brought up the left and right buttons";
        return out;
    }

    VehicleController* truck = VehicleController::current();
    Route* route = need(h, world + "/Route")->get<Route>();
    if (!truck || !route) throw std::runtime_error(world + ": no truck being driven or no Route");
    RouteTrack track(route->worldPoints());
    Object* complete = need(h, "Panels/LevelComplete");
    Object* timeUp = need(h, "Panels/TimeUp");
    Object* stuck = need(h, "Panels/Stuck");
    Object* clock = need(h, "Hud/Clock");
    Finger gas{h, need(h, "Hud/Gas"), 1};
    Finger brake{h, need(h, "Hud/DR/Brake"), 1};
    Finger toReverse{h, need(h, "Hud/DR/RB"), 1};
    Finger toForward{h, need(h, "Hud/DR/FB"), 1};
    Finger leftF{h, left, 2};
    Finger rightF{h, need(h, "Hud/Right"), 3};
    // What a driver would choose, worked out from what it sees: where the
    // truck is and where it heads, its speed and the road ahead.
    truck->engageAutopilot(*route, true);
    Thumbs thumbs;
    std::deque<Look> looks;
    const double from = Time::time();
    double offSince = -1, flippedSince = -1, bestS = 0, headwayAt = from;
    float lastSpeed = 0;
    std::string struck;  // the first blow the truck took, if any
    for (;;) {
        const double now = Time::time();
        if (now - from > out.limit + 10.0) {
            out.why = "neither finished nor ran out of time" + at(track);
            break;
        }
        looks.push_back({now, truck->advice(), truck->speedKmh()});
        while (looks.size() > 1 && looks[1].at <= now - kReaction) looks.pop_front();
        const bool seen = looks.front().at <= now - kReaction;
        const bool reverseGear = toForward.control->activeInHierarchy();
        const Want want = thumbs.follow(seen ? &looks.front() : nullptr, reverseGear, h.engine->deltaTime);
        // The right thumb lets go before it goes elsewhere.
        gas.set(want.gas);
        brake.set(want.brake);
        if (want.tapReverse) toReverse.tap();
        if (want.tapForward) toForward.tap();
        leftF.set(want.left);
        rightF.set(want.right);

        h.frames(1);
        const double t = Time::time();
        if (!clock->activeSelf()) {
            out.seconds = t - from;
            if (runUntil(h, 6, [&] { return complete->activeInHierarchy(); })) out.finished = true;
            else out.why = "finished but no level-complete panel";
            break;
        }
        if (timeUp->activeInHierarchy()) {
            out.why = "time up" + at(track);
            break;
        }
        if (stuck->activeInHierarchy()) {
            out.why = "stuck in a stall zone" + at(track);
            break;
        }
        const Object& body = truck->object();
        track.update(body.position());
        const float speed = truck->forwardSpeed();
        if (struck.empty() && std::abs(speed - lastSpeed) > kJolt) {
            char b[160];
            std::snprintf(b, sizeof b, ", after a blow took the truck from %.0f to %.0f km/h in a frame%s next to %s",
                          lastSpeed * 3.6f, speed * 3.6f, at(track).c_str(), nearestTraffic(h, body).c_str());
            struck = b;
        }
        lastSpeed = speed;
        if (track.off > kOffRoad) {
            if (offSince < 0) offSince = t;
            if (t - offSince >= kOffRoadSeconds) {
                char b[64];
                std::snprintf(b, sizeof b, "off the road (%.0f m from the route)", track.off);
                out.why = b + at(track);
                break;
            }
        } else {
            offSince = -1;
        }
        if (body.up().y < 0.5f) {
            if (flippedSince < 0) flippedSince = t;
            if (t - flippedSince >= kFlippedSeconds) {
                out.why = "flipped" + at(track);
                break;
            }
        } else {
            flippedSince = -1;
        }
        if (track.s > bestS + 5.0f) {
            bestS = track.s;
            headwayAt = t;
        } else if (t - headwayAt > kStuckSeconds) {
            char b[48];
            std::snprintf(b, sizeof b, "stuck (no headway for %.0f s)", kStuckSeconds);
            out.why = b + at(track);
            break;
        }
    }
    if (!out.finished) {
        out.seconds = Time::time() - from;
        out.why += struck;
    }
    out.presses = 0;
    for (const Finger* f : {&gas, &brake, &toReverse, &toForward, &leftF, &rightF}) out.presses += f->presses;
    for (const Finger* f : {&gas, &brake, &toReverse, &toForward, &leftF, &rightF})
        if (!f->covered.empty() && out.covered.empty()) out.covered = f->control->name() + " under " + f->covered;
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    return out;
}

struct Case {
    int mode, level;
};
void PrintTo(const Case& c, std::ostream* os) { *os << "mode " << c.mode << " level " << c.level; }

class TouchDriver : public ::testing::TestWithParam<Case> {};

TEST_P(TouchDriver, FinishesTheLevelByTouchWithinItsLimit) {
    const Case c = GetParam();
    Outcome o;
    try {
        o = drive(c.mode, c.level);
    } catch (const std::exception& e) {
        o.why = e.what();
    }
    if (o.finished)
        std::printf("touch-driver: mode %d level %d finished %.1f s of %d s (%.0f%% to spare), %d presses, %.1f s to run\n",
                    c.mode, c.level, o.seconds, o.limit, (1.0 - o.seconds / o.limit) * 100, o.presses, o.wall);
    else
        std::printf("touch-driver: mode %d level %d FAILED after %.1f s of %d s: %s\n", c.mode, c.level, o.seconds,
                    o.limit, o.why.c_str());
    std::fflush(stdout);
    EXPECT_TRUE(o.finished) << "mode " << c.mode << " level " << c.level << ": " << o.why;
    EXPECT_EQ(o.covered, "") << "a press on a driving control went to another element";
}

std::vector<Case> everyLevel() {
    std::vector<Case> all;
    for (int mode = 1; mode <= 2; ++mode)
        for (int level = 1; level <= 10; ++level) all.push_back({mode, level});
    return all;
}

// One test a level, so ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(Levels, TouchDriver, ::testing::ValuesIn(everyLevel()), [](const auto& info) {
    return "Mode" + std::to_string(info.param.mode) + "Level" + std::to_string(info.param.level);
});

}  // namespace
}  // namespace ch::test
