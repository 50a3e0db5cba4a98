// The garage scene as shipped: the carousel's six arrows, the wiring of every
// button, and the layout that keeps a truck from being chosen before it is owned.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioPlays.h"
#include "engine/EngineHarness.h"
#include "engine/ScreenOutline.h"
#include "game/garage/CharacterGarageCode.h"
#include "game/garage/PlayerPrefOilTanker.h"
#include "core/Registry.h"
#include "core/SceneLibrary.h"
#include "core/SceneTemplate.h"
#include "core/ads/BannerOverlay.h"
#include "core/render/Camera.h"
#include "core/anim/Animation.h"
#include "core/audio/AudioSource.h"
#include "core/audio/AudioSystem.h"
#include "core/render/MeshRenderer.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIImage.h"
#include "core/ui/UISystem.h"
#include "core/ui/UIText.h"
#include "core/vehicle/VehicleController.h"

namespace ch::test {
namespace {

struct Garage {
    explicit Garage(glm::ivec2 screen = {1280, 720}) {
        EngineConfig c;
        c.contentDir = gameContent();
        c.headless = true;
        c.simulatedClock = true;
        engine = std::make_unique<Engine>(c, prefs, std::make_unique<HeadlessWindow>(screen),
                                          std::make_unique<HeadlessRenderer>());
        engine->loadNow("Garage");
        code = find("Garage")->get<CharacterGarageCode>();
    }
    Object* find(const std::string& path) { return engine->scene().find(path); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
    void call(const std::string& handler) { ASSERT_TRUE(engine->callHandler(*code, handler)) << handler; }
    Object* hit(Object* element) {
        const auto c = engine->ui().screenCenter(*element);
        return c ? engine->ui().hitTest(*c, engine->allRoots()) : nullptr;
    }

    PrefStore prefs;
    std::unique_ptr<Engine> engine;
    CharacterGarageCode* code = nullptr;
};

// The objects of truck k, in the order S, P, R, L.
std::vector<std::string> frontObjects(int k) {
    const std::string n = std::to_string(k);
    return {"Canvas/S" + n, "Canvas/P" + n, "Canvas/R" + n, "Canvas/L" + n};
}

std::string car(int k) { return "Showroom/Car" + std::to_string(k); }

// Truck 1's engine is laid out on: only the opening step keeps it quiet.
TEST(GarageShowroom, OpensOnTruckOneDrivingInWithNoTruckHeard) {
    test::AudioPlays plays;
    Garage g;
    g.frames(30);
    EXPECT_EQ(plays.source("engine"), 0) << "a truck was heard before the first arrow press";
    for (int i = 1; i <= 3; ++i) {
        for (const std::string& path : frontObjects(i)) EXPECT_EQ(g.find(path)->activeSelf(), i == 1) << path;
        EXPECT_EQ(g.find(car(i))->activeSelf(), i == 1) << car(i);
        EXPECT_FALSE(g.find(car(i))->get<AudioSource>()->enabled()) << car(i);
    }
    EXPECT_TRUE(g.find(car(1))->get<Animation>()->isPlaying("TruckCome"));
    EXPECT_FALSE(g.find("Canvas/NotEnoughCredit")->activeSelf());
}

// Each arrow from the state it is shown in: the click, the S, P and sound of
// the truck coming to the front, exactly the R and L switches of its row, the
// arriving truck switched on and driving in, the leaving one still on and
// driving out. The arrows outside the row are switched on beforehand, against
// their state, so that a handler touching them shows.
TEST(GarageShowroom, EveryArrowStepsToItsNeighbour) {
    struct Case {
        const char* handler;
        int from, to;
        std::vector<std::pair<std::string, bool>> arrows;  // the R and L objects it switches
    };
    const Case cases[] = {
        {"Right1", 1, 2, {{"R1", false}, {"R2", true}, {"L1", false}, {"L2", true}}},
        {"Right2", 2, 3, {{"R2", false}, {"R3", true}, {"L2", false}, {"L3", true}}},
        {"Right3", 3, 1, {{"R3", false}, {"R1", true}, {"L3", false}, {"L1", true}}},
        {"Left1", 1, 3, {{"R1", false}, {"R2", false}, {"R3", true}, {"L1", false}, {"L3", true}}},
        {"Left2", 2, 1, {{"R2", false}, {"R1", true}, {"L2", false}, {"L1", true}}},
        {"Left3", 3, 2, {{"R3", false}, {"R2", true}, {"L3", false}, {"L2", true}}},
    };
    for (const Case& c : cases) {
        Garage g;
        if (c.from >= 2) g.call("Right1");
        if (c.from == 3) g.call("Right2");
        g.frames(200);  // every clip has finished
        auto listed = [&](const std::string& arrow) -> const bool* {
            for (const auto& [name, on] : c.arrows)
                if (name == arrow) return &on;
            return nullptr;
        };
        const char* arrows[] = {"R1", "R2", "R3", "L1", "L2", "L3"};
        for (const char* a : arrows)
            if (!listed(a)) g.find(std::string("Canvas/") + a)->setActive(true);
        test::AudioPlays plays;
        g.call(c.handler);
        EXPECT_EQ(plays.oneShot("click"), 1) << c.handler;
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(g.find("Canvas/S" + n)->activeSelf(), i == c.to) << c.handler << ": S" << n;
            EXPECT_EQ(g.find("Canvas/P" + n)->activeSelf(), i == c.to) << c.handler << ": P" << n;
            EXPECT_EQ(g.find(car(i))->get<AudioSource>()->enabled(), i == c.to)
                << c.handler << ": sound of " << car(i);
        }
        for (const char* a : arrows) {
            const bool* on = listed(a);
            EXPECT_EQ(g.find(std::string("Canvas/") + a)->activeSelf(), on ? *on : true)
                << c.handler << ": " << a << (on ? "" : " is not in its row and must keep its state");
        }
        EXPECT_TRUE(g.find(car(c.to))->activeSelf()) << c.handler;
        EXPECT_TRUE(g.find(car(c.to))->get<Animation>()->isPlaying("TruckCome")) << c.handler;
        EXPECT_TRUE(g.find(car(c.from))->activeSelf()) << c.handler << ": the leaving truck drives out";
        EXPECT_TRUE(g.find(car(c.from))->get<Animation>()->isPlaying("TruckGo")) << c.handler;
    }
}

TEST(GarageShowroom, TruckGoLeavesTheFrameAndTruckComeStopsOnTheTurntable) {
    Garage g;
    g.call("Right1");
    g.frames(240);
    // Off past the right edge even on a 20:9 screen; the new one parked in the middle.
    EXPECT_GT(g.find(car(1))->position().x, 30.0f);
    EXPECT_LT(glm::length(vec2(g.find(car(2))->position().x, g.find(car(2))->position().z)), 3.0f);
}

// What the carousel shows: every S, P, R, L and truck flag and every truck sound.
std::vector<bool> carouselState(Garage& g) {
    std::vector<bool> out;
    for (int i = 1; i <= 3; ++i) {
        for (const std::string& path : frontObjects(i)) out.push_back(g.find(path)->activeSelf());
        out.push_back(g.find(car(i))->activeSelf());
        out.push_back(g.find(car(i))->get<AudioSource>()->enabled());
    }
    return out;
}

TEST(GarageShowroom, CashButtonOnlyClicks) {
    Garage g;
    g.call("Right1");
    g.frames(1);
    const std::vector<bool> before = carouselState(g);
    test::AudioPlays plays;
    g.call("CashButton");
    g.frames(1);
    EXPECT_EQ(plays.oneShot("click"), 1);
    EXPECT_EQ(carouselState(g), before);
    EXPECT_EQ(g.engine->scene().name(), "Garage");
}

// The showroom shows the trucks as they drive: the same body and wheel models
// in the same places, and the stats panel gives the values the kit drives
// them with, weakest truck 1 to best truck 3.
TEST(GarageShowroom, TrucksAndStatsMatchTheDrivingTrucks) {
    Garage g;
    float lastFill[3] = {0, 0, 0};
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        auto tmpl = SceneLibrary::parseText("objects:\n  - prefab: Truck" + n + "\n", "truck" + n, gameContent());
        Scene drive("Truck" + n);
        instantiateTemplate(*tmpl, drive);
        Object& driven = *drive.roots().front();
        const auto* vc = driven.get<VehicleController>();
        ASSERT_NE(vc, nullptr);

        Object* shown = g.find(car(k));
        EXPECT_EQ(shown->get<MeshRenderer>()->model, driven.find("Body")->get<MeshRenderer>()->model) << k;
        for (const char* w : {"WheelFL", "WheelFR", "WheelML", "WheelMR", "WheelRL", "WheelRR"}) {
            ASSERT_NE(shown->find(w), nullptr) << k << " " << w;
            EXPECT_EQ(shown->find(w)->localPosition(), driven.find(w)->localPosition()) << k << " " << w;
            EXPECT_EQ(shown->find(w)->get<MeshRenderer>()->model, driven.find(w)->get<MeshRenderer>()->model);
        }

        const std::string info = "Canvas/S" + n + "/Info/";
        char grip[16];
        std::snprintf(grip, sizeof grip, "%.2f", vc->grip);
        EXPECT_EQ(g.find(info + "Power/Value")->get<UIText>()->text,
                  std::to_string(int(vc->maxTorque)) + " N\u00b7m") << k;
        EXPECT_EQ(g.find(info + "TopSpeed/Value")->get<UIText>()->text,
                  std::to_string(int(vc->topSpeed)) + " km/h") << k;
        EXPECT_EQ(g.find(info + "Grip/Value")->get<UIText>()->text, grip) << k;
        const char* rows[] = {"Power", "TopSpeed", "Grip"};
        for (int r = 0; r < 3; ++r) {
            const float fill = g.find(info + rows[r] + "/Fill")->get<UIImage>()->fillAmount;
            EXPECT_GT(fill, lastFill[r]) << k << " " << rows[r] << ": each truck beats the one before";
            EXPECT_LE(fill, 1.0f);
            lastFill[r] = fill;
        }
    }
}

// Every button of the scene calls a handler that exists on its target.
TEST(GarageLayout, EveryButtonIsWired) {
    Garage g;
    int buttons = 0;
    std::vector<Object*> stack;
    for (Object* r : g.engine->allRoots()) stack.push_back(r);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->children()) stack.push_back(c.get());
        auto* b = o->get<UIButton>();
        if (!b) continue;
        ++buttons;
        ASSERT_TRUE(b->target) << o->path();
        const auto dot = b->call.find('.');
        ASSERT_NE(dot, std::string::npos) << o->path();
        Component* target = b->target->getByClass(b->call.substr(0, dot));
        ASSERT_NE(target, nullptr) << o->path() << " calls " << b->call;
        EXPECT_TRUE(target->classInfo().hasHandler(b->call.substr(dot + 1))) << o->path() << " calls " << b->call;
    }
    EXPECT_GE(buttons, 13);  // back, cash, six arrows, three selects, two buys
}

// A reference the scene leaves out ends its handler without a word, so every
// reference of the garage's three components must lead somewhere.
TEST(GarageLayout, EveryDesignerReferenceIsWired) {
    Garage g;
    Object& garage = *g.find("Garage");
    int references = 0;
    for (const char* cls : {"CharacterGarageCode", "PlayerPrefOilTanker", "TScoreScript"}) {
        const Component* c = garage.getByClass(cls);
        ASSERT_NE(c, nullptr) << cls;
        for (const FieldInfo& f : c->classInfo().fields) {
            if (!f.target) continue;
            ++references;
            EXPECT_NE(f.target(*c), nullptr) << cls << "." << f.name << " is not wired";
        }
    }
    EXPECT_EQ(references, 15 + 3 + 1);  // S, P, R, L, Car; NotEnoughCredit, Buy2, Buy3; GFullScore
    EXPECT_FALSE(garage.get<CharacterGarageCode>()->Click.empty());
    EXPECT_FALSE(garage.get<PlayerPrefOilTanker>()->Click.empty());
}

// From 4:3 tablets to 20:9 phones: a tap on the DRIVE button of a truck not
// owned reaches its buy control; once owned, the same tap chooses the truck.
// Truck 1's DRIVE is reachable at once. The other controls of a state, the bonus card
// included, never overlap, and the top banners shown on the way in cover none.
TEST(GarageLayout, BuyCoversSelectUntilOwnedOnEveryScreen) {
    const glm::ivec2 screens[] = {{1024, 768}, {2048, 1536}, {1280, 720}, {1920, 1080},
                                  {2340, 1080}, {2400, 1080}, {1600, 720}};
    for (const glm::ivec2 screen : screens) {
        const std::string at = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        Garage g(screen);
        g.frames(1);
        EXPECT_EQ(g.hit(g.find("Canvas/P1/Select1")), g.find("Canvas/P1/Select1")) << at;
        g.call("Right1");
        EXPECT_EQ(g.hit(g.find("Canvas/P2/Select2")), g.find("Canvas/P2/Buy2")) << at;
        g.call("Right2");
        EXPECT_EQ(g.hit(g.find("Canvas/P3/Select3")), g.find("Canvas/P3/Buy3")) << at;

        // The controls shown with truck 3 in front lie on screen and apart.
        const char* controls[] = {"Canvas/Back", "Canvas/Cash", "Canvas/R3", "Canvas/L3", "Canvas/P3/Buy3",
                                  "Canvas/BonusPanel/Collect"};
        std::vector<ScreenRect> rects{ads::bannerRect(BannerSlot::TopLeft, screen),
                                      ads::bannerRect(BannerSlot::TopRight, screen)};
        for (const char* path : controls) {
            const auto r = g.engine->ui().screenRect(*g.find(path));
            ASSERT_TRUE(r) << path;
            EXPECT_GE(r->min.x, 0) << at << " " << path;
            EXPECT_GE(r->min.y, 0) << at << " " << path;
            EXPECT_LE(r->max.x, screen.x) << at << " " << path;
            EXPECT_LE(r->max.y, screen.y) << at << " " << path;
            EXPECT_EQ(g.hit(g.find(path)), g.find(path)) << at << " " << path << " is covered";
            for (const ScreenRect& o : rects)
                EXPECT_FALSE(r->min.x < o.max.x && o.min.x < r->max.x && r->min.y < o.max.y && o.min.y < r->max.y)
                    << at << " " << path << " overlaps another control or a banner";
            rects.push_back(*r);
        }

        g.prefs.setInt("PURCH2", 1);
        g.prefs.setInt("PURCH3", 1);
        g.frames(1);
        EXPECT_EQ(g.hit(g.find("Canvas/P3/Select3")), g.find("Canvas/P3/Select3")) << at;
        g.call("Left3");
        EXPECT_EQ(g.hit(g.find("Canvas/P2/Select2")), g.find("Canvas/P2/Select2")) << at;
    }
}

// The bonus card keeps clear of the truck on the turntable, every truck once
// it has come to rest, on a 16:9 and a 20:9 screen.
TEST(GarageLayout, TheBonusCardLeavesTheTruckInView) {
    const glm::ivec2 screens[] = {{1280, 720}, {2400, 1080}};
    for (const glm::ivec2 screen : screens) {
        Garage g(screen);
        const char* steps[] = {nullptr, "Right1", "Right2"};
        for (int k = 1; k <= 3; ++k) {
            const std::string at = std::to_string(screen.x) + "x" + std::to_string(screen.y) + " truck " + std::to_string(k);
            if (steps[k - 1]) g.call(steps[k - 1]);
            g.frames(240);  // driven in and turned to the camera
            const Camera* camera = Camera::drawing(g.engine->allRoots());
            ASSERT_NE(camera, nullptr);
            const ScreenRect truck = modelOutline(*g.find(car(k)), *camera, screen);
            const auto card = g.engine->ui().screenRect(*g.find("Canvas/BonusPanel"));
            ASSERT_TRUE(card) << at;
            EXPECT_GE(truck.min.x, 0.0f) << at;
            EXPECT_LE(truck.max.x, float(screen.x)) << at;
            EXPECT_FALSE(overlaps(truck, *card))
                << at << ": the bonus card " << card->min.x << "," << card->min.y << " - " << card->max.x << ","
                << card->max.y << " covers the truck " << truck.min.x << "," << truck.min.y << " - " << truck.max.x
                << "," << truck.max.y;
        }
    }
}

}  // namespace
}  // namespace ch::test
