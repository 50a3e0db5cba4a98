// The finish of a level: the finish sequence with its 100 cash, and the
// reward and unlock triggers beside it.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioPlays.h"
#include "levelsetup/ModeScene.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/physics/BoxCollider.h"
#include "kit/TestBackends.h"
#include "core/physics/RigidBody.h"
#include "core/physics/TriggerVolume.h"
#include "core/ui/UIImage.h"
#include "game/play/GameTime.h"
#include "game/play/LevelComplete.h"

namespace ch::test {
namespace {

const char* const kHud[] = {"Gas", "HandBrake", "Left", "Right"};
const char* const kMoreHud[] = {"Pause", "Setting", "Camera", "DR", "Clock", "Score"};

// Level 1 of a mode being driven: the hand-over done, the count running.
struct Driving {
    ModeScene s;
    explicit Driving(int mode, bool physics = false) : s(mode) {
        if (physics) s.engine->setPhysics(makePhysicsWorld());
        s.enter(0, 1);
        s.frames(1);
        s.component<GameTime>("Canvas/HUD/Timer", "GameTime").Seconds = 100;
        s.call(s.component("Canvas/Instructions", "InStructionPannel"), "t1");
        s.at("Trucks/ChaseCameraRig1").setActive(true);
        s.frames(1);
    }
    Component& finish() { return s.component("Levels/Level1/Finish", "LevelComplete"); }
    Component& volume() { return *s.at("Levels/Level1/Finish").get<TriggerVolume>(); }
    bool kinematic(int k) { return s.at(s.truck(k)).get<RigidBody>()->kinematic; }
};

// The trigger handler's steps, in order. A missing reference ends it there,
// so emptying each field in turn shows the order.
Steps finishSteps(Driving& d, const AudioPlays& plays, int cashBefore) {
    ModeScene& s = d.s;
    Steps st;
    for (int k = 1; k <= 3; ++k) st.add("controller " + std::to_string(k), [&s, k] { return !s.controller(k).enabled(); });
    for (int k = 1; k <= 3; ++k) st.add("kinematic " + std::to_string(k), [&d, k] { return d.kinematic(k); });
    for (int k = 1; k <= 3; ++k)
        st.add("EndCamera" + std::to_string(k), [&s, k] { return s.on("EndCameras/EndCamera" + std::to_string(k)); });
    st.add("ChaseCameraRig", [&s] { return !s.on("Trucks/ChaseCameraRig1"); });
    for (std::string n : kHud) st.add(n, [&s, n] { return !s.on("Canvas/HUD/" + n); });
    st.add("GameTime", [&s] { return !s.on("Canvas/HUD/Timer"); });
    for (std::string n : kHud)
        st.add(n + " image", [&s, n] { return !s.at("Canvas/HUD/" + n).get<UIImage>()->enabled(); });
    for (std::string n : kMoreHud) st.add(n, [&s, n] { return !s.on("Canvas/HUD/" + n); });
    st.add("MagicRing", [&s] { return !s.on("Levels/Level1/MagicRing"); });
    st.add("LCTrigger", [&d] { return !d.volume().enabled(); });
    st.add("LevelCompleteSound", [&plays] { return plays.source("finish") == 1; });
    st.add("cash", [&s, cashBefore] { return s.prefs.getInt("P") == cashBefore + 100; });
    return st;
}

TEST(Finish, TheTriggerTakesItsStepsInOrder) {
    const char* unwired[] = {"OilTanker1", "OilTanker3", "EndCamera2",  "ChaseCameraRig",     "Right",
                             "GameTime",   "Score",      "MagicRing",   "LCTrigger",          "LevelCompleteSound",
                             nullptr};
    for (const char* field : unwired) {
        SCOPED_TRACE(field ? field : "all wired");
        Driving d(1);
        d.s.prefs.setInt("P", 40);
        AudioPlays plays;
        Steps st = finishSteps(d, plays, 40);
        ASSERT_EQ(st.donePrefix(), 0);
        if (field) unwire(d.finish(), field);
        d.s.engine->guarded(d.finish(), "triggerEnter", [&] { d.finish().triggerEnter("Player"); });
        std::string why;
        const int done = st.donePrefix(&why);
        ASSERT_GE(done, 0) << why;
        if (!field) {
            EXPECT_EQ(done, int(st.steps.size()));
            continue;
        }
        const std::string f = field;
        const std::string first = f == "OilTanker1" ? "controller 1"
                                  : f == "OilTanker3" ? "controller 3"
                                                      : f;
        EXPECT_EQ(done, st.index(first));
    }
}

// The finish through the engine's trigger path, with the level's own reward
// and unlock beside it; 4 s of game time later the panel, a pause holding it.
TEST(Finish, PaysOnceMovesTheAdvertsAndShowsThePanelFourSecondsOfGameTimeLater) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Driving d(mode);
        Object& truck = d.s.probe("Truck", "Player");
        Object& traffic = d.s.probe("Car", "Traffic");
        d.s.prefs.setInt("P", 7);
        d.s.enter("Levels/Level1/Finish", traffic);
        d.s.frames(1);
        EXPECT_EQ(d.s.prefs.getInt("P"), 7) << "no tag Player, no finish";
        EXPECT_TRUE(d.s.controller(1).enabled());
        EXPECT_TRUE(d.volume().enabled());

        AdService::current().hideBanner(BannerSlot::TopRight);
        AdService::current().hideBanner(BannerSlot::TopLeft);
        AdService::current().showBanner(BannerSlot::Smart);
        const int breaks = d.s.gameplayBreaks();
        d.s.enter("Levels/Level1/Finish", truck);
        EXPECT_EQ(d.s.prefs.getInt("P"), 7 + 100 + 112) << "the finish's 100 and level 1's reward";
        EXPECT_EQ(d.s.prefs.getInt(mode == 1 ? "Lock2" : "2Lock2"), 1);
        d.s.frames(60);
        Time::setTimeScale(0);
        d.s.seconds(10);
        Time::setTimeScale(1);
        d.s.frames(179);
        EXPECT_FALSE(d.s.on("Canvas/LevelCompletePanel")) << "3.98 s of game time after the entry";
        EXPECT_TRUE(d.s.on("Levels/Level1/World"));
        EXPECT_TRUE(d.s.on("EndCameras/EndCamera1"));
        d.s.frames(1);
        EXPECT_TRUE(d.s.on("Canvas/LevelCompletePanel"));
        EXPECT_FALSE(d.s.on("Levels/Level1/World"));
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(d.s.on("EndCameras/EndCamera" + std::to_string(k)));
        EXPECT_TRUE(d.s.banner(BannerSlot::TopRight));
        EXPECT_TRUE(d.s.banner(BannerSlot::TopLeft));
        EXPECT_FALSE(d.s.banner(BannerSlot::Smart));
        EXPECT_EQ(d.s.gameplayBreaks() - breaks, 1);
        // The count was stopped at the entry: no time-out, however long.
        d.s.component<GameTime>("Canvas/HUD/Timer", "GameTime").Seconds = -1;
        d.s.seconds(5);
        EXPECT_FALSE(d.s.on("Canvas/GameOver"));
        EXPECT_EQ(d.s.prefs.getInt("P"), 7 + 100 + 112);
    }
}

// With real physics: the finish volume's collider, switched off by the
// finish, hears no second entry. Wired to another object, it does, and the
// whole finish repeats.
TEST(Finish, OnlyTheFinishVolumesOwnColliderKeepsASecondEntryFromPayingAgain) {
    for (bool ownVolume : {true, false}) {
        SCOPED_TRACE(ownVolume ? "LCTrigger is the finish volume" : "LCTrigger is another object");
        Driving d(1, true);
        Object& elsewhere = d.s.probe("Elsewhere", "Untagged");
        elsewhere.setPosition(vec3(0, -500, 0));
        elsewhere.add<BoxCollider>()->size = vec3(1, 1, 1);
        if (!ownVolume) d.s.component<LevelComplete>("Levels/Level1/Finish", "LevelComplete").LCTrigger = &elsewhere;
        Object& truck = d.s.probe("Truck", "Player");
        truck.setPosition(vec3(0, 60, 0));
        truck.add<RigidBody>()->kinematic = true;
        truck.add<BoxCollider>()->size = vec3(2, 2, 2);
        d.s.prefs.setInt("P", 0);
        AudioPlays plays;
        for (int visit = 0; visit < 2; ++visit) {
            truck.setPosition(vec3(0, 0, 0));
            d.s.frames(10);
            truck.setPosition(vec3(0, 60, 0));
            d.s.frames(10);
        }
        const int visits = ownVolume ? 1 : 2;
        EXPECT_EQ(d.s.prefs.getInt("P"), visits * (100 + 112));
        EXPECT_EQ(plays.source("finish"), visits);
    }
}

// The 37 keys of the store: a trigger must write its own and no other.
const char* const kCatalogue[] = {
    "P",      "Lock2",  "Lock3",  "Lock4",  "Lock5",   "Lock6",  "Lock7",  "Lock8",  "Lock9",  "Lock10",
    "2Lock2", "2Lock3", "2Lock4", "2Lock5", "2Lock6",  "2Lock7", "2Lock8", "2Lock9", "2Lock10", "M2",
    "PURCH2", "PURCH3", "1CH",    "2CH",    "3CH",     "Level",  "Level2", "Restart", "Restart2", "BMON",
    "BMOFF",  "BSON",   "BSOFF",  "S",      "M",       "H",      "CLICK2"};

std::map<std::string, bool> present(PrefStore& p) {
    std::map<std::string, bool> out;
    for (const char* k : kCatalogue) out[k] = p.hasKey(k);
    return out;
}

// A zone with one member of a family, on a scene that is running.
struct Zone {
    ModeScene s{1};
    Object* zone = nullptr;
    Zone(const std::string& cls) {
        s.start();
        s.frames(1);
        const ClassInfo* info = Registry::instance().find(cls);
        if (!info) throw std::runtime_error("no class " + cls);
        zone = &s.probe("Zone", "Untagged");
        zone->addComponent(*info);
    }
    void enter(Object& other) { s.engine->dispatchTrigger(*zone, other, true); }
};

TEST(RewardTriggers, EachPaysItsAmountOnEveryEntryOfThePlayer) {
    const std::pair<const char*, int> members[] = {
        {"Lc1Score", 112},    {"Lc2Score", 82},     {"Lc3Score", 120},    {"Level4Score", 110}, {"Level5Score", 80},
        {"Level6Score", 159}, {"Level7Score", 118}, {"Level8Score", 140}, {"Level9Score", 100}, {"Level10Score", 79}};
    for (const auto& [cls, amount] : members) {
        SCOPED_TRACE(cls);
        Zone z(cls);
        z.s.prefs.setInt("P", 1000);
        const auto before = present(z.s.prefs);
        Object& car = z.s.probe("Car", "Traffic");
        Object& truck = z.s.probe("Truck", "Player");
        z.enter(car);
        EXPECT_EQ(z.s.prefs.getInt("P"), 1000);
        z.enter(truck);
        EXPECT_EQ(z.s.prefs.getInt("P"), 1000 + amount);
        z.enter(truck);
        EXPECT_EQ(z.s.prefs.getInt("P"), 1000 + 2 * amount) << "out and back in pays again";
        EXPECT_EQ(present(z.s.prefs), before) << "no other key";
        z.s.prefs.setInt("P", INT_MAX - 1);
        z.enter(truck);
        EXPECT_EQ(z.s.prefs.getInt("P"), INT_MAX) << "a full balance stays full";
    }
}

TEST(UnlockTriggers, EachWritesOneToItsKeysAndNoOther) {
    const std::pair<const char*, std::vector<const char*>> members[] = {
        {"PlayerPref1", {"Lock2"}},     {"PlayerPref2", {"Lock3"}},     {"PlayerPref3", {"Lock4"}},
        {"PlayerPref4", {"Lock5"}},     {"PlayerPref5", {"M2", "Lock6"}}, {"PlayerPref6", {"Lock7"}},
        {"PlayerPref7", {"Lock8"}},     {"PlayerPref8", {"Lock9"}},     {"PlayerPref9", {"Lock10"}},
        {"Playerpref2L1", {"2Lock2"}},  {"Playerpref2L2", {"2Lock3"}},  {"Playerpref2L3", {"2Lock4"}},
        {"Playerpref2L4", {"2Lock5"}},  {"Playerpref2L5", {"2Lock6"}},  {"Playerpref2L6", {"2Lock7"}},
        {"Playerpref2L7", {"2Lock8"}},  {"Playerpref2L8", {"2Lock9"}},  {"PlayerPref2L9", {"2Lock10"}}};
    for (const auto& [cls, keys] : members) {
        SCOPED_TRACE(cls);
        Zone z(cls);
        auto expected = present(z.s.prefs);
        Object& car = z.s.probe("Car", "Traffic");
        Object& truck = z.s.probe("Truck", "Player");
        z.enter(car);
        EXPECT_EQ(present(z.s.prefs), expected) << "no tag Player, no key";
        z.enter(truck);
        for (const char* k : keys) {
            EXPECT_EQ(z.s.prefs.getInt(k), 1) << k;
            expected[k] = true;
        }
        EXPECT_EQ(present(z.s.prefs), expected) << "no other key";
        z.enter(truck);
        for (const char* k : keys) EXPECT_EQ(z.s.prefs.getInt(k), 1) << k << " stays 1";
    }
}

}  // namespace
}  // namespace ch::test
