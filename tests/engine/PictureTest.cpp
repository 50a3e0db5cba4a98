// An unchanging picture is not drawn again; anything that moves, changes on
// the canvas or resizes the window is.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/render/Camera.h"
#include "core/render/MeshRenderer.h"
#include "core/render/PictureWatch.h"

namespace ch::test {
namespace {

struct Stage {
    Scene scene{"Picture"};
    Object* cam;
    Object* box;
    UIDrawList ui, overlays;
    Stage() {
        cam = scene.addRoot(std::make_unique<Object>("Cam"));
        cam->add<Camera>();
        box = scene.addRoot(std::make_unique<Object>("Box"));
        box->add<MeshRenderer>();
        scene.addRoot(std::make_unique<Object>("Logic"));  // nothing drawn on it
        ui.quads.push_back(UIQuad{});
    }
    std::vector<Object*> roots() {
        std::vector<Object*> r;
        for (auto& o : scene.roots()) r.push_back(o.get());
        return r;
    }
};

TEST(PictureWatch, SeesWhatTheRendererWouldDrawDifferently) {
    EngineHarness game;  // objects switched later report to the running engine
    Stage s;
    PictureWatch w;
    const glm::ivec2 size{1280, 720};
    ASSERT_TRUE(w.changed(s.roots(), s.ui, s.overlays, size)) << "the first picture";
    struct Case {
        const char* what;
        std::function<void()> act;
        bool changed;
    } cases[] = {
        {"nothing", [] {}, false},
        {"an undrawn object moves", [&] { s.scene.find("Logic")->setPosition({5, 0, 0}); }, false},
        {"the box moves", [&] { s.box->setPosition({0, 1, 0}); }, true},
        {"the camera turns", [&] { s.cam->setLocalEulerAngles({0, 10, 0}); }, true},
        {"the box changes colour", [&] { s.box->get<MeshRenderer>()->color = vec4(1, 0, 0, 1); }, true},
        {"the box goes off", [&] { s.box->setActive(false); }, true},
        {"a button is pressed", [&] { s.ui.quads[0].color = vec4(0.8f); }, true},
        {"an ad comes up", [&] { s.overlays.quads.push_back(UIQuad{}); }, true},
        {"still nothing", [] {}, false},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(w.changed(s.roots(), s.ui, s.overlays, size), c.changed) << c.what;
    }
    EXPECT_TRUE(w.changed(s.roots(), s.ui, s.overlays, {1920, 1080})) << "a resize";
    w.invalidate();
    EXPECT_TRUE(w.changed(s.roots(), s.ui, s.overlays, {1920, 1080})) << "an exposed window";
}

TEST(PictureWatch, AStillSceneIsDrawnOnlyAtTheKeepAliveRate) {
    EngineConfig c;
    c.contentDir = fixtureContent();
    c.bootScene = "Lifecycle";
    c.headless = c.simulatedClock = true;
    c.keepAliveSeconds = 0.5;
    PrefStore prefs;
    {
        Engine e(c, prefs, std::make_unique<HeadlessWindow>(), std::make_unique<HeadlessRenderer>(true));
        e.start();
        for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
        EXPECT_EQ(e.framesDrawn, 4) << "the first picture, then one each half second";
    }
    Engine headless(c, prefs, std::make_unique<HeadlessWindow>(), std::make_unique<HeadlessRenderer>());
    headless.start();
    for (int i = 0; i < 10; ++i) headless.frame(1.0 / 60);
    EXPECT_EQ(headless.framesDrawn, 0) << "nothing is laid out for a renderer that shows nothing";
}

}  // namespace
}  // namespace ch::test
