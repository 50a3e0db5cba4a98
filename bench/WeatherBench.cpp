// A particle-heavy frame of a whole level: level 1 of mode 2 (traffic,
// scenery, the dusk look) driven on the autopilot through a downpour, with
// the truck throwing up dust and spray and smoking from its stack. Each
// iteration is one whole frame: logic, physics and the picture at 1280x720,
// drawn by GL when there is a display (DISPLAY=:99 under Xvfb; pin two cores
// with taskset -c 0,1 for the phone-like figure), counted by the headless
// renderer otherwise. Targets: within 200 draw calls and 150k triangles, and
// about 16.7 ms a frame under llvmpipe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/PrefStore.h"
#include "core/ScenarioHooks.h"
#include "core/Scene.h"
#include "core/SceneLibrary.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "core/render/ParticleEmitter.h"
#include "backends/sdl/SdlWindow.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The weather prefabs as the scenes place them: rain round the play camera,
// dust and spray on the driven truck.
const char* kWeather = R"(objects:
  - name: Weather
    active: false
    children:
      - prefab: RainFx
        name: Downpour
      - prefab: DustFx
        name: Dust
      - prefab: SplashFx
        name: Splash
)";

struct WetLevel {
    ch::PrefStore prefs;  // the engine keeps a reference
    std::unique_ptr<ch::Engine> engine;
    const char* backend = "headless";

    explicit WetLevel(bool weather) {
        ch::EngineConfig config;
        config.contentDir = CRUDEHAUL_SOURCE_CONTENT;
        config.bootScene = "Environment2";
        config.simulatedClock = true;
        // Level 1 of mode 2 brought back as a restart does it, in truck 2.
        prefs.setInt("M2", 1);
        prefs.setInt("Restart2", 0);
        prefs.setInt("Level2", 1);
        prefs.setInt("2CH", 1);
        std::string error;
        std::unique_ptr<ch::Window> window = ch::SdlWindow::create(error, {1280, 720});
        std::unique_ptr<ch::Renderer> renderer;
        if (window) renderer = ch::GlRenderer::create(error);
        if (renderer) {
            backend = "gl";
        } else {
            std::fprintf(stderr, "WeatherBench: headless renderer (%s)\n", error.c_str());
            window = std::make_unique<ch::HeadlessWindow>();
            renderer = std::make_unique<ch::HeadlessRenderer>(true);
        }
        engine = std::make_unique<ch::Engine>(config, prefs, std::move(window), std::move(renderer));
        engine->setPhysics(ch::createBulletWorld());
        engine->start();
        frames(2);
        ch::Object* card = engine->scene().find("Levels/Level1/Instructions");
        if (!card) throw std::runtime_error("no instruction card for level 1 of mode 2");
        for (const auto& c : card->components()) engine->callHandler(*c, "Skip");
        frames(200);
        if (!ch::vehicleAutopilot(true, error)) throw std::runtime_error(error);

        if (!weather) {
            frames(120);
            return;
        }
        auto parsed = ch::SceneLibrary::parseText(kWeather, "WeatherBench", CRUDEHAUL_SOURCE_CONTENT);
        ch::instantiateTemplate(*parsed, engine->scene());
        ch::Object* root = engine->scene().find("Weather");
        ch::Object* truck = engine->scene().find("OilTanker2");
        if (!root || !truck) throw std::runtime_error("no weather or no truck 2");
        for (const char* name : {"Dust", "Splash"}) {
            ch::Object* fx = root->find(name);
            const ch::vec3 at = fx->localPosition();
            fx->setActive(false);  // switched on below, so it starts as the scenes start it
            std::unique_ptr<ch::Object> owned;
            root->detachChild(fx, owned);
            truck->addChild(std::move(owned))->setLocalPosition(at);
        }
        root->setActive(true);
        for (const char* name : {"Dust", "Splash"}) truck->find(name)->setActive(true);
        frames(120);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kFrame);
    }
};

// range(0): 1 with the weather, 0 the same level dry (the baseline).
void BM_WeatherLevelFrame(benchmark::State& state) {
    WetLevel level(state.range(0) != 0);
    for (auto _ : state) level.engine->frame(kFrame);
    const ch::RenderStats s = level.engine->renderer().stats();
    long particles = 0;
    for (const ch::ParticleEmitter* e : ch::ParticleEmitter::all())
        if (e->isActiveAndEnabled()) particles += long(e->particles().size());
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["particles"] = double(particles);
    state.SetLabel(level.backend);
}
BENCHMARK(BM_WeatherLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
