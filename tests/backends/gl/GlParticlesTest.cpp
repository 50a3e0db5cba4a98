// Particles through the GL renderer on a real window (skipped without a
// display, failed under CI): every emitter of a kind goes into the one draw
// of that kind, and the sprites are blended over the scene but hidden behind
// what stands in front of them.
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "backends/gl/GlRenderer.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/RenderQuality.h"
#include "core/render/SceneLook.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/stb/ImageFile.h"
#include "render/DisplayTest.h"

using namespace ch;

namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    glm::ivec3 at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Shot shoot(Renderer& r, const std::string& name) {
    const std::string file = ::testing::TempDir() + name;
    std::string error;
    EXPECT_TRUE(r.screenshot(file, error)) << error;
    Shot s;
    EXPECT_TRUE(decodeImageFile(file, s.w, s.h, s.rgba, error)) << error;
    return s;
}

// A camera over green ground looking at a cloud of white puffs, a dark wall
// standing in front of the cloud's left half, and rain falling round it all.
struct FxScene {
    Scene scene{"Fx"};
    std::vector<Object*> roots;
    std::vector<ParticleEmitter*> puffs, rain;

    FxScene() {
        Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
        cam->setPosition({0, 2, -12});
        cam->setRotation(lookRotation(vec3(0, 2, 0) - cam->position()));
        cam->add<Camera>();
        scene.addRoot(std::make_unique<Object>("Sun"))->add<Light>()->object().setLocalEulerAngles({50, 30, 0});
        scene.addRoot(std::make_unique<Object>("Look"))->add<SceneLook>();
        auto* ground = scene.addRoot(std::make_unique<Object>("Ground"))->add<MeshRenderer>();
        ground->mesh = "plane";
        ground->size = {80, 1, 80};
        ground->color = {0.3f, 0.55f, 0.3f, 1};
        Object* wall = scene.addRoot(std::make_unique<Object>("Wall"));
        wall->setPosition({-3, 2, -4});
        auto* w = wall->add<MeshRenderer>();
        w->size = {6, 6, 0.2f};
        w->color = {0.1f, 0.1f, 0.12f, 1};
        // Four puff emitters side by side: one dust cloud 12 m wide.
        for (int i = 0; i < 4; ++i) {
            Object* o = scene.addRoot(std::make_unique<Object>("Dust" + std::to_string(i)));
            o->setPosition({float(i) * 3.0f - 4.5f, 2, 0});
            auto* e = o->add<ParticleEmitter>();
            e->kind = "dust";
            e->rate = 400;
            e->lifetime = 1;
            e->size = 1.2f;
            e->color = {1, 1, 1, 1};
            e->area = {3, 3, 1};
            puffs.push_back(e);
        }
        for (int i = 0; i < 3; ++i) {
            Object* o = scene.addRoot(std::make_unique<Object>("Rain" + std::to_string(i)));
            auto* e = o->add<ParticleEmitter>();
            e->kind = "rain";
            e->rate = 500;
            e->lifetime = 1;
            e->size = 0.04f;
            e->area = {30, 12, 30};
            e->velocity = {0, -15, 0};
            e->followCamera = true;
            rain.push_back(e);
        }
        for (auto& r : scene.roots()) roots.push_back(r.get());
    }
    void only(int puffsOn, int rainOn) {
        for (size_t i = 0; i < puffs.size(); ++i) puffs[i]->setEnabled(int(i) < puffsOn);
        for (size_t i = 0; i < rain.size(); ++i) rain[i]->setEnabled(int(i) < rainOn);
    }
    long particles() const {
        long n = 0;
        for (auto* list : {&puffs, &rain})
            for (auto* e : *list)
                if (e->enabled()) n += long(e->particles().size());
        return n;
    }
};

TEST(GlRenderer, ParticlesOfAKindShareOneDrawBlendedOverTheSceneBehindWhatStandsInFront) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    requestTier(QualityTier::High);
    auto renderer = GlRenderer::create(error);
    requestTier(std::nullopt);
    ASSERT_TRUE(renderer) << error;
    FxScene fx;
    RenderInput in;
    in.roots = &fx.roots;
    in.size = window->size();

    auto frame = [&](int puffs, int rain) {
        fx.only(puffs, rain);
        renderer->render(in);
        window->present();
        return renderer->stats();
    };
    const RenderStats none = frame(0, 0);
    const struct {
        int puffs, rain, kinds;
    } cases[] = {{1, 0, 1}, {4, 0, 1}, {0, 3, 1}, {4, 3, 2}, {1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.puffs << " puff and " << c.rain << " rain emitters");
        const RenderStats s = frame(c.puffs, c.rain);
        EXPECT_EQ(s.drawCalls - none.drawCalls, c.kinds);
        EXPECT_EQ(s.triangles - none.triangles, fx.particles() * 2);
    }

    // Puffs on and off: where the wall stands in front, not a pixel changes;
    // in the open, the cloud shows.
    frame(0, 0);
    const Shot clear = shoot(*renderer, "gl_particles_off.png");
    frame(4, 0);
    const Shot cloud = shoot(*renderer, "gl_particles_on.png");
    ASSERT_EQ(clear.w, cloud.w);
    int hidden = 0, shown = 0, behindWall = 0, open = 0;
    for (int y = cloud.h * 2 / 5; y < cloud.h * 3 / 5; y += 3)
        for (int x = 0; x < cloud.w; x += 3) {
            const bool wall = clear.at(x, y).r < 40 && clear.at(x, y).g < 40;
            const bool changed = glm::any(glm::greaterThan(glm::abs(cloud.at(x, y) - clear.at(x, y)), glm::ivec3(4)));
            (wall ? behindWall : open)++;
            if (wall && changed) ++hidden;
            if (!wall && cloud.at(x, y).r > clear.at(x, y).r + 40) ++shown;
        }
    ASSERT_GT(behindWall, 100) << "the wall is in the picture";
    EXPECT_EQ(hidden, 0) << "puffs drawn over the wall in front of them";
    EXPECT_GT(shown, open / 5) << "the cloud shows in the open";
}

}  // namespace
