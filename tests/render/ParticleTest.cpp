// Particles: born at the emitter's rate, gone after their lifetime, never
// more than the bound, following the object (or wrapping round the camera),
// moved by game time only, counted as one draw per kind, and not computed
// at all where nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "core/render/Camera.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/ParticlePass.h"

namespace ch::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs the emitter for `seconds` from `t` at 60 frames a second, calling
// `each` after every frame.
template <class Fn>
double run(ParticleEmitter& e, double t, double seconds, vec3 centre, float share, Fn each) {
    for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) {
        t += kFrame;
        e.simulate(t, centre, share);
        each();
    }
    return t;
}

TEST(Particles, BornAtTheRateGoneAfterTheirLifetimeAndNeverMoreThanTheBound) {
    const struct {
        float rate, lifetime, share;
        int maxParticles;
        size_t steady;  // rate x lifetime x share, or the bound
    } cases[] = {
        {100, 2, 1.0f, 2000, 200},
        {100, 2, 0.35f, 2000, 70},   // the low tier draws a third
        {5000, 2, 1.0f, 500, 500},   // bounded
        {5000, 2, 0.35f, 500, 175},  // the bound shrinks with the tier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " share " << c.share << " max " << c.maxParticles);
        ParticleEmitter e;
        e.rate = c.rate;
        e.lifetime = c.lifetime;
        e.maxParticles = c.maxParticles;
        e.velocity = {0, 1, 0};
        e.simulate(0.0, vec3(0), c.share);
        // Coming on, it is already running.
        EXPECT_NEAR(double(e.particles().size()), double(c.steady), 0.15 * double(c.steady));
        size_t most = 0;
        float oldest = 0;
        double t = run(e, 0.0, 6.0, vec3(0), c.share, [&] {
            most = std::max(most, e.particles().size());
            for (const auto& p : e.particles()) oldest = std::max(oldest, p.age);
        });
        EXPECT_NEAR(double(e.particles().size()), double(c.steady), 0.15 * double(c.steady));
        EXPECT_LE(most, size_t(float(c.maxParticles) * c.share + 1.0f));
        EXPECT_LE(oldest, c.lifetime * 1.25f);
        // Stopped: the last ones die within the longest lifetime.
        e.rate = 0;
        run(e, t, c.lifetime * 1.3, vec3(0), c.share, [] {});
        EXPECT_TRUE(e.particles().empty());
    }
}

TEST(Particles, FollowTheirCentreAndRainStaysInItsBoxRoundAMovingCamera) {
    ParticleEmitter dust;
    dust.rate = 200;
    dust.lifetime = 1;
    dust.area = {2, 2, 2};
    dust.simulate(0.0, vec3(0), 1.0f);
    const vec3 moved(100, 0, 40);
    run(dust, 0.0, 1.4, moved, 1.0f, [] {});
    ASSERT_FALSE(dust.particles().empty());
    for (const auto& p : dust.particles()) EXPECT_LE(glm::length(p.pos - moved), 1.8f);

    ParticleEmitter rain;
    rain.kind = "rain";
    rain.rate = 2000;
    rain.lifetime = 1.5f;
    rain.area = {40, 20, 40};
    rain.offset = {0, 6, 0};
    rain.velocity = {1, -14, 0};
    rain.spread = {0.5f, 2, 0.5f};
    rain.wrap = true;
    vec3 cam(0, 10, 0);
    rain.simulate(0.0, cam, 1.0f);
    double t = 0.0;
    bool inside = true;
    for (int i = 0; i < 120; ++i) {
        cam += vec3(0.4f, 0, 0.3f);  // a truck at about 30 m/s
        t += kFrame;
        rain.simulate(t, cam, 1.0f);
        for (const auto& p : rain.particles()) {
            const vec3 d = glm::abs(p.pos - (cam + rain.offset));
            inside = inside && d.x <= 20.01f && d.y <= 10.01f && d.z <= 20.01f;
        }
    }
    EXPECT_TRUE(inside);
    EXPECT_GE(rain.particles().size(), 1800u) << "the box stays full";
}

// A camera over the ground and emitters of three kinds, on a headless engine
// that counts what GL would draw (or, `drawing` false, draws nothing).
struct FxScene {
    EngineHarness h;
    Object* root = nullptr;
    std::vector<ParticleEmitter*> emitters;

    explicit FxScene(bool drawing) : h(fixtureContent(), "Empty", drawing) {
        h.engine->start();
        root = h.engine->scene().addRoot(std::make_unique<Object>("Fx"));
        root->setActive(false);
        Object* cam = root->createChild("Camera");
        cam->setPosition({0, 3, -10});
        cam->add<Camera>();
        const char* kinds[] = {"rain", "rain", "rain", "dust", "dust", "exhaust"};
        for (const char* k : kinds) {
            Object* o = root->createChild(k);
            auto* e = o->add<ParticleEmitter>();
            e->kind = k;
            e->rate = 60;
            e->lifetime = 1.5f;
            e->area = {4, 4, 4};
            e->velocity = {0, -2, 0};
            emitters.push_back(e);
        }
        root->setActive(true);
    }
    ~FxScene() { h.engine->timeScale = 1.0f; }
    size_t particles() const {
        size_t n = 0;
        for (auto* e : emitters) n += e->particles().size();
        return n;
    }
};

TEST(Particles, OneDrawPerKindCountedInTheStatsAndStillWhilePaused) {
    FxScene s(true);
    s.h.frames(30);
    const RenderStats with = s.h.engine->renderer().stats();
    const size_t n = s.particles();
    ASSERT_GT(n, 0u);
    for (auto* e : s.emitters) e->setEnabled(false);
    s.h.frames(1);
    const RenderStats without = s.h.engine->renderer().stats();
    EXPECT_EQ(with.drawCalls - without.drawCalls, 3) << "rain, dust and exhaust: one draw each for six emitters";
    EXPECT_EQ(with.triangles - without.triangles, long(n) * 2);
    for (auto* e : s.emitters) e->setEnabled(true);
    s.h.frames(10);

    // Paused, every drop hangs where it is; running again, they move.
    s.h.engine->timeScale = 0;
    s.h.frames(1);
    const auto before = s.emitters[0]->particles();
    s.h.frames(60);
    const auto& held = s.emitters[0]->particles();
    ASSERT_EQ(held.size(), before.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].pos, before[i].pos);
    s.h.engine->timeScale = 1;
    s.h.frames(1);
    EXPECT_NE(s.emitters[0]->particles().front().pos, before.front().pos);
}

// Drag is a share of the velocity lost per second: after a second at any
// frame rate a particle thrown at 10 m/s with drag 0.5 goes 10 e^-0.5 m/s.
TEST(Particles, DragSlowsThemPerSecondWhateverTheFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        ParticleEmitter e;
        e.rate = 2;
        e.lifetime = 20;
        e.velocity = {0, 0, 10};
        e.drag = 0.5f;
        e.simulate(0.0, vec3(0), 1.0f);
        for (int i = 1; i <= int(fps); ++i) e.simulate(double(i) / fps, vec3(0), 1.0f);
        float slowest = 1e9f;
        for (const auto& p : e.particles()) slowest = std::min(slowest, glm::length(p.vel));
        EXPECT_NEAR(slowest, 10.0f * std::exp(-0.5f), 0.06f) << fps << " fps";
    }
}

TEST(Particles, NothingIsComputedWhereNothingIsDrawn) {
    FxScene s(false);
    s.h.frames(60);
    EXPECT_EQ(s.particles(), 0u);
}

}  // namespace
}  // namespace ch::test
