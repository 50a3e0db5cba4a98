// The menu scenes as laid out: every button reaches a handler that exists,
// every scene has its quit prompt closed, every music source follows "S".
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineHarness.h"
#include "game/menus/QuitCode.h"
#include "core/Registry.h"
#include "core/audio/AudioSource.h"
#include "core/ui/UIButton.h"
#include "core/ui/UISystem.h"
#include "game/settings/Sound3.h"

namespace ch {
namespace {

void walk(Object& o, const std::function<void(Object&)>& fn) {
    fn(o);
    for (auto& c : o.children()) walk(*c, fn);
}

class MenuScene : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuScene, ButtonsReachTheirHandlersAndTheQuitPromptStartsClosed) {
    test::EngineHarness h(test::gameContent(), GetParam());
    h.engine->start();
    int buttons = 0, prompts = 0, music = 0;
    for (Object* root : h.engine->allRoots())
        walk(*root, [&](Object& o) {
            if (auto* b = o.get<UIButton>()) {
                ++buttons;
                SCOPED_TRACE(o.path() + " calls " + b->call);
                ASSERT_TRUE(b->target) << "no target";
                const auto dot = b->call.find('.');
                if (dot == std::string::npos) {
                    // A handler alone: exactly one component of the target has it.
                    int having = 0;
                    for (const auto& c : b->target->components()) having += c->classInfo().hasHandler(b->call);
                    EXPECT_EQ(having, 1);
                    return;
                }
                Component* c = b->target->getByClass(b->call.substr(0, dot));
                ASSERT_NE(c, nullptr) << "target carries no such component";
                EXPECT_TRUE(c->classInfo().hasHandler(b->call.substr(dot + 1)));
            }
            if (auto* q = o.get<QuitCode>()) {
                ++prompts;
                ASSERT_TRUE(q->Quit);
                EXPECT_FALSE(q->Quit->activeSelf());
                EXPECT_TRUE(o.activeSelf());
            }
            if (o.get<Sound3>()) {
                ++music;
                auto* source = o.get<AudioSource>();
                ASSERT_NE(source, nullptr);
                EXPECT_TRUE(source->loop);
                EXPECT_FALSE(source->clip.empty());
            }
        });
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(music, 1);
    EXPECT_GT(buttons, 3);
}

// Music starts playing when its scene comes up, a frame before Sound3 first
// runs: with the music muted not even that first moment may be heard.
TEST_P(MenuScene, MutedMusicIsSilentFromTheMomentItStarts) {
    test::EngineHarness h(test::gameContent(), GetParam());
    h.prefs.setInt("S", 1);
    h.engine->start();
    AudioSource& music = *h.find("Music")->get<AudioSource>();
    EXPECT_FLOAT_EQ(music.volume, 0.0f);
    h.frames(1);
    EXPECT_FLOAT_EQ(music.volume, 0.0f);
    h.prefs.setInt("S", 0);
    h.frames(1);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuScene, ::testing::Values("MainMenu", "SelectMode", "Environment", "Environment2"));

// An empty reference would end its handler without a word: every reference
// the menu scenes set on a component, in panels still closed too, leads to
// an object.
class MenuSceneWiring : public ::testing::TestWithParam<const char*> {};

// References whose emptiness means something: the steering face with no
// truck of its own follows whichever truck is being driven.
bool optionalReference(const std::string& cls, const std::string& field) {
    return cls == "SteeringModeLabel" && field == "Truck";
}

TEST_P(MenuSceneWiring, EveryReferenceIsWired) {
    test::EngineHarness h(test::gameContent(), GetParam());
    h.engine->start();
    int refs = 0;
    for (Object* root : h.engine->allRoots())
        walk(*root, [&](Object& o) {
            for (const auto& c : o.components())
                for (const FieldInfo& f : c->classInfo().fields) {
                    if (!f.target || optionalReference(c->className(), f.name)) continue;
                    ++refs;
                    EXPECT_NE(f.target(*c), nullptr) << o.path() << ": " << c->className() << "." << f.name;
                }
        });
    EXPECT_GT(refs, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuSceneWiring,
                         ::testing::Values("Boot", "MainMenu", "SelectMode", "Environment", "Environment2"));

TEST(MenuScene, TheModeTwoLockCoversTheModeTwoEntry) {
    test::EngineHarness h(test::gameContent(), "SelectMode");
    h.engine->start();
    h.frames(1);
    Object* lock = h.find("Canvas/Menu/Lock2Mode");
    Object* entry = h.find("Canvas/Menu/Mode2");
    ASSERT_TRUE(lock && entry);
    const auto lockRect = h.engine->ui().screenRect(*lock);
    const auto entryRect = h.engine->ui().screenRect(*entry);
    ASSERT_TRUE(lockRect && entryRect);
    EXPECT_LE(lockRect->min.x, entryRect->min.x);
    EXPECT_LE(lockRect->min.y, entryRect->min.y);
    EXPECT_GE(lockRect->max.x, entryRect->max.x);
    EXPECT_GE(lockRect->max.y, entryRect->max.y);
    // Anywhere on the entry, the lock is what a finger reaches.
    const auto roots = h.engine->allRoots();
    for (vec2 p : {entryRect->center(), entryRect->min + vec2(20), entryRect->max - vec2(20)}) {
        Object* hit = h.engine->ui().hitTest(p, roots);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit, lock) << hit->path();
    }
}

TEST(Sound3, MusicVolumeFollowsOnlyTheExactValueOne) {
    test::EngineHarness h(test::gameContent(), "MainMenu");
    h.engine->start();
    AudioSource& music = *h.find("Music")->get<AudioSource>();
    const std::pair<int, float> cases[] = {{1, 0.0f}, {0, 1.0f}, {2, 1.0f}, {-1, 1.0f}, {1, 0.0f}};
    h.frames(1);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);  // "S" absent
    for (auto [s, volume] : cases) {
        h.prefs.setInt("S", s);
        h.frames(1);
        EXPECT_FLOAT_EQ(music.volume, volume) << "S = " << s;
    }
}

}  // namespace
}  // namespace ch
