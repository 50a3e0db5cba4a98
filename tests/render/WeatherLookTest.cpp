// Weather on: the frame's sky, fog and light go over to the weather's values
// in about a second of game time; off: back the same way, from wherever the
// fade had got to.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/SceneLook.h"
#include "core/render/WeatherLook.h"

namespace ch::test {
namespace {

struct WeatherScene {
    EngineHarness h{fixtureContent(), "Empty", true};
    Object* rain = nullptr;
    WeatherLook* look = nullptr;

    WeatherScene() {
        h.engine->start();
        Object* root = h.engine->scene().addRoot(std::make_unique<Object>("World"));
        root->setActive(false);
        root->createChild("Camera")->add<Camera>();
        auto* sun = root->createChild("Sun")->add<Light>();
        sun->intensity = 1.0f;
        auto* sky = root->createChild("Look")->add<SceneLook>();
        sky->fogColor = {0.8f, 0.8f, 0.8f, 1};
        sky->fogEnd = 900;
        rain = root->createChild("Rain");
        rain->setActive(false);
        look = rain->add<WeatherLook>();
        look->fogColor = {0.2f, 0.3f, 0.4f, 1};
        look->fogEnd = 300;
        look->light = 0.5f;
        look->fade = 1.0f;
        root->setActive(true);
    }
    const FrameLook& frame() { return static_cast<HeadlessRenderer&>(h.engine->renderer()).batcher().look(); }
    // 0 at the scene's own fog end, 1 at the weather's.
    float toward() { return (900.0f - frame().fogEnd) / (900.0f - 300.0f); }
};

TEST(WeatherLook, BlendsInOverASecondAndBackWhenItGoesOff) {
    WeatherScene w;
    w.h.frames(5);
    const vec3 sun = w.frame().sunColor;
    EXPECT_FLOAT_EQ(w.toward(), 0.0f);

    w.rain->setActive(true);
    w.h.frames(30);
    EXPECT_GT(w.toward(), 0.2f);
    EXPECT_LT(w.toward(), 0.8f);
    w.h.frames(40);
    EXPECT_NEAR(w.toward(), 1.0f, 1e-4);
    EXPECT_NEAR(w.frame().fogColor.b, 0.4f, 1e-4);
    EXPECT_NEAR(w.frame().sunColor.r, sun.r * 0.5f, 1e-4);

    // Off, with nothing else in the picture changing: the fade is still drawn.
    w.rain->setActive(false);
    w.h.frames(30);
    EXPECT_GT(w.toward(), 0.2f);
    EXPECT_LT(w.toward(), 0.8f);
    w.h.frames(40);
    EXPECT_NEAR(w.toward(), 0.0f, 1e-4);
    EXPECT_NEAR(w.frame().sunColor.r, sun.r, 1e-4);
}

TEST(WeatherLook, ACutShortFadeTurnsBackFromWhereItGotAndHoldsWhilePaused) {
    WeatherScene w;
    w.h.frames(2);
    w.rain->setActive(true);
    w.h.frames(24);
    const float reached = w.toward();
    w.rain->setActive(false);
    w.h.frames(1);
    EXPECT_NEAR(w.toward(), reached, 0.05f) << "no jump when it turns";
    w.h.engine->timeScale = 0;
    w.h.frames(120);
    EXPECT_NEAR(w.toward(), reached, 0.05f);
    w.h.engine->timeScale = 1;
    w.h.frames(70);
    EXPECT_NEAR(w.toward(), 0.0f, 1e-4);
}

}  // namespace
}  // namespace ch::test
