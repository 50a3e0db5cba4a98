// CPU cost of a frame of the renderer on a scene of ~3000 static mesh objects
// (primitives and content models) where nothing changes, and with one truck
// moving. Uses the GL renderer when there is a display (DISPLAY=:99 under
// Xvfb), the headless one otherwise; the draw calls and triangles of the
// frame are reported as counters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "core/Scene.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessRenderer.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/Road.h"
#include "core/render/SceneLook.h"
#include "core/render/Terrain.h"
#include "backends/sdl/SdlWindow.h"

using namespace ch;

namespace {

struct Backend {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    const char* name = "headless";
};

Backend& backend() {
    static Backend b = [] {
        Backend out;
        std::string error;
        out.window = SdlWindow::create(error);
        if (out.window) out.renderer = GlRenderer::create(error);
        if (out.renderer) {
            out.name = "gl";
        } else {
            out.window.reset();
            out.renderer = std::make_unique<HeadlessRenderer>(true);  // counts what GL would draw
            std::fprintf(stderr, "RenderBench: headless renderer (%s)\n", error.c_str());
        }
        return out;
    }();
    return b;
}

// A countryside: terrain, a road, 3000 props of several shapes and models.
struct World {
    Scene scene{"Bench"};
    std::vector<Object*> roots;
    Object* truck = nullptr;

    World() {
        Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
        cam->setPosition({0, 30, -160});
        cam->setRotation(lookRotation(vec3(0, 0, 0) - cam->position()));
        cam->add<Camera>();
        scene.addRoot(std::make_unique<Object>("Sun"))->add<Light>()->object().setLocalEulerAngles({45, -30, 0});
        scene.addRoot(std::make_unique<Object>("Look"))->add<SceneLook>();
        Object* road = scene.addRoot(std::make_unique<Object>("Road"));
        road->add<Road>()->points = {{0, 1, -250}, {20, 2, -80}, {-20, 3, 80}, {0, 3, 250}};
        auto* t = scene.addRoot(std::make_unique<Object>("Ground"))->add<Terrain>();
        t->roads = {Ref<Object>(road)};
        const char* meshes[] = {"box", "cylinder", "sphere", "cone", "model", "model", "model", "model"};
        const char* models[] = {"pine_tree", "round_tree", "rock", "fence"};
        Object* props = scene.addRoot(std::make_unique<Object>("Props"));
        for (int i = 0; i < 3000; ++i) {
            Object* o = props->createChild("p");
            o->setLocalPosition({float(i % 55) * 9.0f - 250.0f, 0, float(i / 55) * 9.0f - 250.0f});
            o->setLocalEulerAngles({0, float(i * 37 % 360), 0});
            auto* mr = o->add<MeshRenderer>();
            mr->mesh = meshes[i % 8];
            mr->model = models[(i / 8) % 4];
            mr->size = vec3(1.0f + float(i % 3));
            mr->color = vec4(0.4f + float(i % 5) * 0.1f, 0.5f, 0.4f, 1.0f);
        }
        truck = scene.addRoot(std::make_unique<Object>("Truck"));
        auto* tm = truck->add<MeshRenderer>();
        tm->mesh = "model";
        tm->model = "truck_tanker1";
        for (auto& r : scene.roots()) roots.push_back(r.get());
    }
};

void frames(benchmark::State& state, bool moving) {
    Backend& b = backend();
    World world;
    RenderInput in;
    in.roots = &world.roots;
    in.size = b.window ? b.window->size() : glm::ivec2(1280, 720);
    b.renderer->render(in);  // the first frame builds the batches
    float z = 0;
    for (auto _ : state) {
        if (moving) world.truck->setPosition({0, 1, z += 0.1f});
        b.renderer->render(in);
    }
    if (b.window) b.window->present();
    state.counters["drawCalls"] = b.renderer->stats().drawCalls;
    state.counters["triangles"] = double(b.renderer->stats().triangles);
    state.counters["objects"] = 3000;
    state.SetLabel(b.name);
}

void BM_RenderStillFrame(benchmark::State& state) { frames(state, false); }
void BM_RenderOneTruckMoving(benchmark::State& state) { frames(state, true); }

// The backend-free part alone: walking, comparing, batching.
void BM_BatchStillFrame(benchmark::State& state) {
    World world;
    RenderBatcher batcher;
    batcher.gather(world.roots, {1280, 720});
    for (auto _ : state) batcher.gather(world.roots, {1280, 720});
    state.counters["drawCalls"] = batcher.sceneDrawCalls();
    state.counters["rebuilt"] = batcher.rebuilt() ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_RenderStillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderOneTruckMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchStillFrame)->Unit(benchmark::kMicrosecond);
