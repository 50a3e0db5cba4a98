#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineHarness.h"
#include "engine/Recorder.h"

namespace ch::test {
namespace {

long count(const std::string& entry) { return std::count(log().begin(), log().end(), entry); }

TEST(Scheduler, DelayedCallsCountGameTimeAndNeverCancelEachOther) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    auto* a = h.find("A")->get<Recorder>();
    log().clear();
    h.engine->callHandler(*a, "later");  // ping at t+1
    h.frames(30);
    h.engine->callHandler(*a, "later");  // another at t+1.5
    h.frames(29);
    EXPECT_EQ(count("A.ping"), 0);
    h.frames(1);  // 1 s after the first schedule
    EXPECT_EQ(count("A.ping"), 1);
    h.engine->timeScale = 0;  // paused: game time stands still
    h.frames(120);
    EXPECT_EQ(count("A.ping"), 1);
    h.engine->timeScale = 1;
    h.frames(30);
    EXPECT_EQ(count("A.ping"), 2);
}

TEST(Scheduler, DelayedCallsRunOnInactiveObjectsButNotAfterASceneLoad) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    auto* a = h.find("A")->get<Recorder>();
    log().clear();
    h.engine->callHandler(*a, "later");
    h.find("A")->setActive(false);
    h.frames(61);
    EXPECT_EQ(count("A.ping"), 1);

    h.engine->loadNow("Lifecycle");
    a = h.find("A")->get<Recorder>();
    log().clear();
    h.engine->callHandler(*a, "later");
    h.engine->requestLoad("Lifecycle");
    h.frames(120);
    EXPECT_EQ(count("A.ping"), 0);
}

TEST(Scheduler, RoutinesWaitSecondsAndFramesAndStopWhenTheObjectGoesOff) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    auto* a = h.find("A")->get<Recorder>();
    log().clear();
    a->startRoutine(a->ticker());
    EXPECT_EQ(count("A.tick0"), 1) << "first stretch runs at once";
    h.frames(30);
    EXPECT_EQ(count("A.tick1"), 1);
    h.frames(30);
    EXPECT_EQ(count("A.tick2"), 1);
    h.frames(30);
    EXPECT_EQ(count("A.tickdone"), 0) << "waits one more frame";
    h.frames(1);
    EXPECT_EQ(count("A.tickdone"), 1);

    log().clear();
    a->startRoutine(a->ticker());
    h.find("A")->setActive(false);
    h.find("A")->setActive(true);
    h.frames(120);
    EXPECT_EQ(count("A.tick1"), 0);
}

TEST(Scheduler, SceneLoadHappensAtTheEndOfTheFrameAsAFreshCopy) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    Ref<Object> before(h.find("A"));
    h.engine->requestLoad("Lifecycle");
    EXPECT_TRUE(before) << "nothing changes until the frame ends";
    h.frames(1);
    EXPECT_FALSE(before);
    EXPECT_NE(h.find("A"), nullptr);
    EXPECT_EQ(h.engine->scene().name(), "Lifecycle");
    EXPECT_EQ(h.engine->loadCounts["Lifecycle"], 2);
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

TEST(Persistence, PersistentObjectsAndTheirCallsSurviveSceneLoads) {
    EngineHarness h;
    h.engine->loadNow("Lifecycle");
    Object* a = h.find("A");
    Ref<Object> kept(a);
    h.engine->makePersistent(*a);
    EXPECT_EQ(h.find("A"), nullptr) << "no longer part of the scene";
    log().clear();
    h.engine->callHandler(*a->get<Recorder>(), "later");
    h.engine->requestLoad("Lifecycle");
    h.frames(61);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->scene(), &h.engine->persistent());
    EXPECT_EQ(count("A.ping"), 1) << "a persistent object's delayed call is not dropped";
    EXPECT_NE(h.find("A"), nullptr) << "the fresh scene has its own A again";
}

}  // namespace
}  // namespace ch::test
