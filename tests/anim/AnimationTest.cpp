// Animation and Animator on objects of a scene: clips played by name move
// their objects in game time, states run their clips and move on, unknown
// names end the handler, and a bad clip file stops the scene load.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineHarness.h"
#include "core/LoadError.h"
#include "core/anim/Animation.h"
#include "core/anim/AnimationLibrary.h"
#include "core/anim/Animator.h"

namespace ch::test {
namespace {

std::string animContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/anim/content"; }

struct Showroom : EngineHarness {
    Showroom() : EngineHarness(animContent(), "Showroom") {
        AnimationLibrary::clear();
        engine->loadNow("Showroom");
    }
};

void expectNear(const vec3& got, const vec3& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " axis " << i;
}

// Same orientation (Euler angles read back are only defined up to turns).
void expectRotation(const Object& o, const vec3& eulerDegrees, const char* what) {
    EXPECT_NEAR(std::abs(glm::dot(o.localRotation(), quatFromEulerDegrees(eulerDegrees))), 1.0f, 1e-5) << what;
}

TEST(Animation, PlaysClipsByNameInGameTime) {
    Showroom s;
    Object* truck = s.find("Truck");
    Object* wheel = s.find("Truck/Wheel");
    auto* anim = truck->get<Animation>();
    EXPECT_FALSE(anim->isPlaying());

    anim->play("TruckCome");
    expectNear(truck->localPosition(), {0, 0, -20}, "posed at once");
    EXPECT_TRUE(anim->isPlaying("TruckCome"));
    s.frames(60);  // 1 s of 2
    expectNear(truck->localPosition(), {0, 0, -10}, "half way");
    expectRotation(*wheel, {360, 0, 0}, "one full turn of the wheel child");
    s.frames(15);
    expectRotation(*wheel, {90, 0, 0}, "a quarter turn more");

    s.engine->timeScale = 0;  // paused: game time stands still
    s.frames(30);
    expectNear(truck->localPosition(), {0, 0, -7.5f}, "paused");
    s.engine->timeScale = 1;

    s.frames(60);
    expectNear(truck->localPosition(), {0, 0, 0}, "holds the last pose");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->current(), "TruckCome");

    anim->play("TruckGo");
    s.frames(30);
    expectNear(truck->localPosition(), {15, 0, 0}, "smooth: half time is half way");
    anim->play("TruckGo");
    expectNear(truck->localPosition(), {0, 0, 0}, "playing again starts over");
}

TEST(Animation, UnknownClipEndsTheHandlerAndKeepsWhatPlays) {
    Showroom s;
    auto* anim = s.find("Truck")->get<Animation>();
    anim->play("TruckCome");
    s.frames(30);
    try {
        anim->play("TruckCome ");
        FAIL() << "played a clip it does not have";
    } catch (const MissingReference& e) {  // the engine's dispatch ends the handler on these
        EXPECT_NE(std::string(e.what()).find("no clip \"TruckCome \""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(anim->isPlaying("TruckCome"));
    EXPECT_TRUE(anim->has("TruckGo"));
    EXPECT_FALSE(anim->has("Jump"));
}

TEST(Animator, EnablingStartsTheFirstStateAndStatesMoveOn) {
    Showroom s;
    Object* guard = s.find("Guard");
    Object* arm = s.find("Guard/Arm");
    auto* animator = guard->get<Animator>();
    s.frames(30);
    EXPECT_FALSE(animator->isPlaying()) << "disabled in the scene";
    expectRotation(*guard, {0, 0, 0}, "untouched while disabled");

    animator->setEnabled(true);
    EXPECT_EQ(animator->state(), "Idle");
    s.frames(30);
    expectRotation(*guard, {0, 5, 0}, "idle sway");

    animator->play("Salute");
    s.frames(15);
    expectRotation(*arm, {0, 0, 60}, "arm going up");
    s.frames(50);
    EXPECT_EQ(animator->state(), "Idle") << "salute goes back to idle";
    expectRotation(*arm, {0, 0, 0}, "arm down");

    animator->setEnabled(false);
    const quat held = guard->localRotation();
    s.frames(20);
    EXPECT_EQ(guard->localRotation(), held) << "disabled: stands still";
    animator->play("Salute");  // asked while off: starts when it comes on
    EXPECT_FALSE(animator->isPlaying());
    animator->setEnabled(true);
    EXPECT_EQ(animator->state(), "Salute");
    EXPECT_TRUE(animator->isPlaying());

    EXPECT_THROW(animator->play("Wave"), UnknownAnimation);
    EXPECT_EQ(animator->state(), "Salute");
}

TEST(Animation, BadClipFileStopsTheSceneLoadWithItsPosition) {
    Showroom s;
    try {
        s.engine->loadNow("BrokenClips");
        FAIL() << "loaded a scene whose clip file is broken";
    } catch (const LoadError& e) {
        const std::string want = animContent() + "/animations/Broken.yaml:7:21: key times must increase (0 after 0)";
        EXPECT_EQ(std::string(e.what()).rfind(want, 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace ch::test
