// Cost of the UI each frame: laying out and building a driving HUD.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/ui/UITestScene.h"
#include "core/ui/UISystem.h"

using namespace ch;
using namespace ch::uitest;

namespace {

// About 60 elements and 10 texts: timer, cash, pedals, wheel, pause menu, end panels.
struct Hud {
    UIScene ui;
    UISystem sys;
    std::vector<UIText*> texts;

    Hud() {
        sys.setScreenSize({2400, 1080});
        Object& c = *ui.canvas;
        auto label = [&](Object& parent, const std::string& s) {
            Object* o = element(parent, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
            auto* t = o->add<UIText>();
            t->text = s;
            t->fontSize = 30;
            t->shadow = true;
            texts.push_back(t);
        };
        Object* top = element(c, "TopBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 90}});
        image(*top, vec4(0, 0, 0, 0.4f));
        for (const char* s : {"TIME 01:59", "CASH 12500", "LEVEL 7"}) {
            Object* slot = element(*top, "Slot", {{0, 0}, {0, 0}, {0, 0}, {20, 10}, {260, 70}});
            image(*slot, vec4(0.1f, 0.1f, 0.1f, 0.8f))->cornerRadius = 12;
            label(*slot, s);
        }
        for (int i = 0; i < 6; ++i) {
            Object* b = element(c, "Control", {{i < 3 ? 0.0f : 1.0f, 1}, {i < 3 ? 0.0f : 1.0f, 1}, {0.5f, 0.5f},
                                               {i < 3 ? 120.0f + 150 * i : -120.0f - 150 * (i - 3), -120},
                                               {130, 130}});
            image(*b)->cornerRadius = 20;
            b->add<HoldControl>()->control = "gas";
            image(*element(*b, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}}),
                  vec4(0.9f));
        }
        Object* menu = element(c, "PauseMenu", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 500}});
        image(*menu, vec4(0.05f, 0.05f, 0.1f, 0.9f))->outlineWidth = 3;
        label(*element(*menu, "Title", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 80}}), "PAUSED");
        for (const char* s : {"RESUME", "RESTART", "GARAGE", "MAIN MENU", "SETTINGS", "QUIT"}) {
            Object* b = element(*menu, "Button", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 120}, {400, 56}});
            image(*b, vec4(0.9f, 0.5f, 0.1f, 1))->cornerRadius = 14;
            b->add<UIButton>()->call = "None.none";
            label(*b, s);
        }
        while (ui.canvas->children().size() < 45) {
            Object* deco = element(c, "Decor", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}});
            image(*deco, vec4(1, 1, 1, 0.2f));
        }
    }
};

void BM_UIBuildHud(benchmark::State& state) {
    Hud hud;
    UIDrawList list;
    long elements = 0;
    for (auto _ : state) {
        list.clear();
        hud.texts[0]->text = "TIME 01:" + std::to_string(10 + int(elements % 50));  // a ticking timer
        hud.sys.build(list, hud.ui.roots());
        benchmark::DoNotOptimize(list.quads.data());
        ++elements;
    }
    state.counters["quads"] = double(list.quads.size());
}
BENCHMARK(BM_UIBuildHud);

void BM_UIHitTestHud(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) benchmark::DoNotOptimize(hud.sys.hitTest(vec2(1200, 540), hud.ui.roots()));
}
BENCHMARK(BM_UIHitTestHud);

}  // namespace
