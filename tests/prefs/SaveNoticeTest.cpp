// The notice over every scene while progress is not reaching the disk: shown
// from the first failed save, gone with the save that succeeds, and sized to
// sit inside the screen at every aspect the game runs at.
#include <gtest/gtest.h>

#include "core/PrefStore.h"
#include "core/ui/SaveNotice.h"

namespace ch {
namespace {

// A disk whose commits fail while `full` is set.
struct FullableStorage : PrefStorage {
    bool* full;
    explicit FullableStorage(bool* f) : full(f) {}
    std::map<std::string, PrefValue> loadAll() override { return {}; }
    bool commit(const std::map<std::string, PrefValue>&, std::string& error) override {
        if (*full) error = "No space left on device";
        return !*full;
    }
    std::string saveProblem() const override { return *full ? "disk full" : ""; }
};

TEST(SaveNotice, ShowsWhileChangesAreUnsavedAndFitsEveryScreen) {
    bool full = false;
    PrefStore store(std::make_unique<FullableStorage>(&full));
    SaveNotice notice(store);
    const glm::ivec2 screens[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {320, 240}};
    auto drawn = [&](glm::ivec2 screen) {
        UIDrawList list;
        notice.draw(list, screen);
        return list;
    };

    store.setInt("P", 50);
    store.flush(0);
    EXPECT_EQ(notice.text(), "");
    EXPECT_TRUE(drawn({1280, 720}).quads.empty());

    full = true;
    testing::internal::CaptureStderr();
    store.setInt("P", 100);
    store.flush(1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(notice.text(), "Progress not saved: disk full");
    for (glm::ivec2 screen : screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        const UIDrawList list = drawn(screen);
        ASSERT_GT(list.quads.size(), 10u) << "a panel, a mark and the line's glyphs";
        const UIQuad& panel = list.quads.front();
        for (const UIQuad& q : list.quads) {
            EXPECT_GE(q.min.x, panel.min.x - 0.5f);
            EXPECT_LE(q.max.x, panel.max.x + 0.5f) << "text runs out of its panel";
        }
        EXPECT_GE(panel.min.x, 0);
        EXPECT_LE(panel.max.x, float(screen.x));
        EXPECT_LE(panel.max.y, float(screen.y));
        EXPECT_LT(panel.max.y - panel.min.y, float(screen.y) * 0.1f) << "small, not a panel over the game";
    }

    full = false;
    store.flush(3);
    EXPECT_FALSE(store.hasPending());
    EXPECT_EQ(notice.text(), "");
    EXPECT_TRUE(drawn({1280, 720}).quads.empty());
}

}  // namespace
}  // namespace ch
