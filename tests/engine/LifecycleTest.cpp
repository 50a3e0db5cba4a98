#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "engine/Recorder.h"

namespace ch::test {
namespace {

using Log = std::vector<std::string>;

TEST(Lifecycle, CreatedThenStartedInSceneOrderAndLateObjectsAtOnce) {
    EngineHarness h;
    log().clear();
    h.engine->loadNow("Lifecycle");
    EXPECT_EQ(log(), (Log{"A.created", "A1.created", "Panel.created", "Overridden.created", "A.start", "A1.start",
                          "Panel.start", "Overridden.start"}));
    log().clear();
    // Switching B on runs its branch's steps inside that call, parents before
    // children, every created step before any start, as a scene load does.
    h.find("B")->setActive(true);
    EXPECT_EQ(log(), (Log{"B.created", "B1.created", "B.start", "B1.start"}));
    log().clear();
    h.find("B")->setActive(false);
    h.find("B")->setActive(true);
    EXPECT_TRUE(log().empty()) << "steps run once per object";
}

TEST(Lifecycle, ALateObjectCreatesAllItsComponentsBeforeStartingAny) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    Object* b = h.find("B");
    b->add<Recorder>()->label = "B2";
    log().clear();
    b->setActive(true);
    EXPECT_EQ(log(), (Log{"B.created", "B2.created", "B1.created", "B.start", "B2.start", "B1.start"}));
}

TEST(Lifecycle, AnObjectSwitchedOnDuringTheLoadStillStarts) {
    EngineHarness h;
    log().clear();
    h.engine->loadNow("WakeEarlier");
    // Late sits before Waker in scene order and is switched on by its created step.
    EXPECT_EQ(log(), (Log{"Waker.created", "Late.created", "Late.start", "Waker.start"}));
}

TEST(Lifecycle, ActiveInHierarchyFollowsParentsAndDestroyEmptiesReferences) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    Object* b = h.find("B");
    Object* b1 = h.find("B/B1");
    EXPECT_TRUE(b1->activeSelf());
    EXPECT_FALSE(b1->activeInHierarchy());
    b->setActive(true);
    EXPECT_TRUE(b1->activeInHierarchy());
    Ref<Object> ref(b1);
    b->destroy();
    EXPECT_FALSE(ref);
    h.frames(1);  // memory goes at the end of the frame
    EXPECT_EQ(h.find("B"), nullptr);
}

TEST(Lifecycle, EmptyReferenceEndsOnlyThatHandler) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    log().clear();
    auto* a = h.find("A")->get<Recorder>();  // its `other` is empty
    EXPECT_TRUE(h.engine->callHandler(*a, "pingOther"));
    EXPECT_TRUE(log().empty());
    auto* a1 = h.find("A/A1")->get<Recorder>();  // refers to B
    h.engine->callHandler(*a1, "pingOther");
    EXPECT_EQ(log(), (Log{"A1.pingOther"}));
    EXPECT_FALSE(h.engine->callHandler(*a1, "noSuchHandler"));
}

TEST(Lifecycle, TransformWorldAndLocal) {
    Object parent("P"), *child = parent.createChild("C");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    child->setLocalPosition({0, 0, 5});
    // +Z turned 90 degrees about Y points along +X.
    EXPECT_NEAR(child->position().x, 15, 1e-4);
    EXPECT_NEAR(child->position().z, 0, 1e-4);
    child->setPosition({0, 1, 0});
    EXPECT_NEAR(glm::length(child->position() - vec3(0, 1, 0)), 0, 1e-4);
    child->translateWorld({1, 0, 0});
    EXPECT_NEAR(child->position().x, 1, 1e-4);
    const vec3 e = child->localEulerAngles();
    child->setLocalEulerAngles({30, 45, 10});
    const vec3 back = child->localEulerAngles();
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-3);
    (void)e;
}

}  // namespace
}  // namespace ch::test
