// The GL renderer on a real window: runs only where there is a display
// (for example DISPLAY=:99 under Xvfb); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Scene.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/stb/ImageFile.h"

using namespace ch;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    glm::ivec3 at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture shoot(Renderer& r, const std::string& name) {
    const std::string file = ::testing::TempDir() + name;
    std::string error;
    EXPECT_TRUE(r.screenshot(file, error)) << error;
    Picture p;
    EXPECT_TRUE(decodeImageFile(file, p.w, p.h, p.rgba, error)) << error;
    return p;
}

bool reddish(glm::ivec3 c) { return c.r > 110 && c.r > c.g + 50 && c.r > c.b + 50; }

TEST(GlRenderer, DrawsTheBoxSceneAndTheUiIntoAScreenshot) {
    std::string error;
    auto window = SdlWindow::create(error);
    if (!window) GTEST_SKIP() << error;
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;

    Scene scene("Boxes");
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    cam->setPosition({0, 3, -9});
    cam->setRotation(lookRotation(vec3(0, 1, 0) - cam->position()));
    cam->add<Camera>();
    Object* sun = scene.addRoot(std::make_unique<Object>("Sun"));
    sun->setLocalEulerAngles({50, 30, 0});
    sun->add<Light>();
    scene.addRoot(std::make_unique<Object>("Look"))->add<SceneLook>();
    Object* ground = scene.addRoot(std::make_unique<Object>("Ground"));
    auto* plane = ground->add<MeshRenderer>();
    plane->mesh = "plane";
    plane->size = {60, 1, 60};
    plane->color = {0.35f, 0.6f, 0.3f, 1};
    Object* box = scene.addRoot(std::make_unique<Object>("Box"));
    box->setPosition({0, 1, 0});
    auto* mr = box->add<MeshRenderer>();
    mr->size = vec3(2.5f);
    mr->color = {0.85f, 0.15f, 0.1f, 1};
    std::vector<Object*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());

    const glm::ivec2 size = window->size();
    UIDrawList ui;
    UIQuad panel;
    panel.min = {20, 20};
    panel.max = {220, 120};
    panel.color = {1, 1, 1, 1};
    panel.cornerRadius = 30;
    ui.quads.push_back(panel);
    RenderInput in;
    in.roots = &roots;
    in.ui = &ui;
    in.size = size;
    renderer->render(in);
    window->present();
    // Ground and box into the shadow map, sky, ground, box, one UI batch.
    EXPECT_EQ(renderer->stats().drawCalls, 6);

    const Picture p = shoot(*renderer, "gl_boxes.png");
    ASSERT_EQ(p.w, size.x);
    ASSERT_EQ(p.h, size.y);
    EXPECT_TRUE(reddish(p.at(p.w / 2, p.h / 2))) << "box in the middle";
    const glm::ivec3 sky = p.at(p.w / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    const glm::ivec3 grass = p.at(p.w / 2, p.h - 3);
    EXPECT_GT(grass.g, grass.r) << "ground at the bottom";
    EXPECT_EQ(p.at(120, 70), glm::ivec3(255, 255, 255)) << "inside the panel";
    EXPECT_NE(p.at(22, 22), glm::ivec3(255, 255, 255)) << "rounded-off corner";

    // Move the box along +x, which is the object's and the picture's right.
    box->setPosition({3.5f, 1, 0});
    renderer->render(in);
    window->present();
    const Picture moved = shoot(*renderer, "gl_boxes_moved.png");
    int left = 0, right = 0;
    for (int x = 0; x < moved.w; x += 4) {
        if (!reddish(moved.at(x, moved.h / 2))) continue;
        (x < moved.w / 2 ? left : right)++;
    }
    EXPECT_GT(right, 10);
    EXPECT_EQ(left, 0);
}

}  // namespace
