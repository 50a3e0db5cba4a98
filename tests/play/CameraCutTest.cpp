// The finish's end cameras come on together; their cuts hand the picture
// from one to the next in game time, and start over when they come on again.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "core/render/Camera.h"
#include "game/play/CameraCut.h"

namespace ch::test {
namespace {

struct EndCameras {
    EngineHarness h;
    Object* root = nullptr;
    Object* cams[3] = {};

    EndCameras() {
        h.engine->start();
        root = h.engine->scene().addRoot(std::make_unique<Object>("EndCameras"));
        root->setActive(false);
        const float after[3] = {0, 1.3f, 2.6f};
        for (int i = 0; i < 3; ++i) {
            cams[i] = root->createChild("EndCamera" + std::to_string(i + 1));
            cams[i]->add<Camera>()->depth = 2;
            if (i > 0) {
                auto* cut = cams[i]->add<CameraCut>();
                cut->after = after[i];
                cut->depth = float(3 + i);
            }
        }
    }
    int drawing() {
        const Camera* c = Camera::drawing(h.engine->allRoots());
        for (int i = 0; i < 3; ++i)
            if (c && c->owner() == cams[i]) return i + 1;
        return 0;
    }
};

TEST(CameraCut, EachEndCameraTakesItsTurnInGameTimeAndStartsOverWhenSwitchedOnAgain) {
    EndCameras e;
    e.root->setActive(true);
    const struct {
        int frames;
        int camera;
    } steps[] = {{1, 1}, {60, 1}, {30, 2}, {60, 2}, {30, 3}, {120, 3}};
    for (const auto& s : steps) {
        e.h.frames(s.frames);
        EXPECT_EQ(e.drawing(), s.camera);
    }
    // Off with the level, on at the next finish: the sequence from the start.
    e.root->setActive(false);
    e.h.frames(1);
    e.root->setActive(true);
    e.h.frames(1);
    EXPECT_EQ(e.drawing(), 1);
    // Paused, the shot holds.
    e.h.engine->timeScale = 0;
    e.h.frames(300);
    EXPECT_EQ(e.drawing(), 1);
    e.h.engine->timeScale = 1;
    e.h.frames(90);
    EXPECT_EQ(e.drawing(), 2);
}

}  // namespace
}  // namespace ch::test
