// The in-memory side of the preference store: the five operations, what costs a
// commit, one transaction per frame, and a disk that refuses writes for a while.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/PrefStore.h"

namespace ch {
namespace {

// A storage that keeps its "disk" in a map and records every commit.
struct FakeDisk {
    std::map<std::string, PrefValue> data;
    std::vector<std::map<std::string, PrefValue>> commits;  // successful ones
    int attempts = 0;
    int failuresLeft = 0;
    size_t roomBytes = SIZE_MAX;  // a batch of more key and text bytes does not fit
};

class FakeStorage : public PrefStorage {
public:
    explicit FakeStorage(FakeDisk& disk) : disk_(disk) {}
    std::map<std::string, PrefValue> loadAll() override { return disk_.data; }
    bool commit(const std::map<std::string, PrefValue>& changed, std::string& error) override {
        ++disk_.attempts;
        size_t bytes = 0;
        for (const auto& [k, v] : changed)
            bytes += k.size() + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v).size() : 4);
        if (disk_.failuresLeft > 0 || bytes > disk_.roomBytes) {
            disk_.failuresLeft -= disk_.failuresLeft > 0;
            error = "disk full";
            return false;
        }
        for (const auto& [k, v] : changed) disk_.data[k] = v;
        disk_.commits.push_back(changed);
        return true;
    }

private:
    FakeDisk& disk_;
};

std::unique_ptr<PrefStore> openOn(FakeDisk& disk) {
    return std::make_unique<PrefStore>(std::make_unique<FakeStorage>(disk));
}

struct Op {
    enum Kind { SetInt, SetString, ExpectInt, ExpectString, ExpectHas, ExpectAbsent } kind;
    std::string key;
    int32_t number = 0;
    std::string text{};
};

TEST(PrefStore, OperationsAndAbsentValuesHoldInMemoryAndAcrossReopen) {
    const std::vector<Op> ops = {
        // Never written: 0, empty text, no key.
        {Op::ExpectInt, "Lock2"},
        {Op::ExpectString, "H"},
        {Op::ExpectAbsent, "H"},
        // Already on disk before the run.
        {Op::ExpectInt, "P", 250},
        {Op::ExpectString, "Old", 0, "kept"},
        // Keys are exact: case and every character count.
        {Op::SetInt, "Level", 4},
        {Op::ExpectInt, "Level2", 0},
        {Op::ExpectAbsent, "level"},
        {Op::SetInt, "Lock2", 1},
        {Op::ExpectInt, "2Lock2", 0},
        // Reading the other type gives the absent value; the key still exists.
        {Op::ExpectString, "Level", 0, ""},
        {Op::ExpectHas, "Level"},
        // Extremes of a 32-bit int, and a zero that is present.
        {Op::SetInt, "Max", INT32_MAX},
        {Op::SetInt, "Min", INT32_MIN},
        {Op::SetInt, "Zero", 0},
        {Op::ExpectHas, "Zero"},
        // Empty text is a value too; texts keep any byte.
        {Op::SetString, "Empty", 0, ""},
        {Op::ExpectHas, "Empty"},
        {Op::SetString, "H", 0, std::string("15.01.2024 09:05:07\0x", 21)},
        // Another type over a key just replaces it, both ways.
        {Op::SetString, "P", 0, "text now"},
        {Op::ExpectInt, "P", 0},
        {Op::SetInt, "Old", 7},
        {Op::ExpectString, "Old", 0, ""},
        {Op::ExpectInt, "Old", 7},
    };
    auto check = [](const PrefStore& store, const Op& op, const std::string& where) {
        switch (op.kind) {
            case Op::ExpectInt: EXPECT_EQ(store.getInt(op.key), op.number) << where << " key " << op.key; break;
            case Op::ExpectString: EXPECT_EQ(store.getString(op.key), op.text) << where << " key " << op.key; break;
            case Op::ExpectHas: EXPECT_TRUE(store.hasKey(op.key)) << where << " key " << op.key; break;
            case Op::ExpectAbsent: EXPECT_FALSE(store.hasKey(op.key)) << where << " key " << op.key; break;
            default: break;
        }
    };

    FakeDisk disk;
    disk.data = {{"P", int32_t(250)}, {"Old", std::string("kept")}};
    auto store = openOn(disk);
    for (const Op& op : ops) {
        if (op.kind == Op::SetInt) store->setInt(op.key, op.number);
        else if (op.kind == Op::SetString) store->setString(op.key, op.text);
        else check(*store, op, "in memory");
    }
    store->flush(0.0);
    store.reset();

    // What the run left must read the same after a restart: replay the final state only.
    auto again = openOn(disk);
    EXPECT_EQ(again->getInt("Level"), 4);
    EXPECT_EQ(again->getInt("Max"), INT32_MAX);
    EXPECT_EQ(again->getInt("Min"), INT32_MIN);
    EXPECT_TRUE(again->hasKey("Zero"));
    EXPECT_TRUE(again->hasKey("Empty"));
    EXPECT_EQ(again->getString("H"), std::string("15.01.2024 09:05:07\0x", 21));
    EXPECT_EQ(again->getString("P"), "text now");
    EXPECT_EQ(again->getInt("Old"), 7);
    EXPECT_FALSE(again->hasKey("Level2"));
    EXPECT_FALSE(again->hasKey("level"));
}

TEST(PrefStore, WriteOfTheSameValueAndTypeCommitsNothing) {
    FakeDisk disk;
    disk.data = {{"S", int32_t(1)}, {"H", std::string("7")}};
    auto store = openOn(disk);
    for (int frame = 0; frame < 100; ++frame) {
        store->setInt("S", 1);  // the audio switch rewrites its key every frame
        store->setString("H", "7");
        EXPECT_FALSE(store->hasPending());
        store->flush(frame / 60.0);
    }
    EXPECT_EQ(disk.attempts, 0);

    // Same digits in the other type is a change.
    store->setInt("H", 7);
    EXPECT_TRUE(store->hasPending());
    store->flush(2.0);
    ASSERT_EQ(disk.commits.size(), 1u);
    EXPECT_EQ(disk.data["H"], PrefValue(int32_t(7)));
}

TEST(PrefStore, ChangedKeysOfAFrameGoInOneTransactionWithTheirLastValues) {
    FakeDisk disk;
    auto store = openOn(disk);
    store->setInt("P", 100);
    store->setInt("P", 212);  // a read-modify-write later in the same frame
    store->setInt("1CH", 0);
    store->setInt("2CH", 1);
    store->setInt("3CH", 0);
    store->setString("H", "now");
    store->flush(0.0);
    ASSERT_EQ(disk.commits.size(), 1u);
    const std::map<std::string, PrefValue> expected = {{"P", int32_t(212)}, {"1CH", int32_t(0)},
                                                       {"2CH", int32_t(1)}, {"3CH", int32_t(0)},
                                                       {"H", std::string("now")}};
    EXPECT_EQ(disk.commits[0], expected);
    EXPECT_FALSE(store->hasPending());

    store->flush(0.016);  // nothing changed since
    EXPECT_EQ(disk.attempts, 1);

    store->setInt("P", 213);
    store->flush(0.033);
    ASSERT_EQ(disk.commits.size(), 2u);
    EXPECT_EQ(disk.commits[1], (std::map<std::string, PrefValue>{{"P", int32_t(213)}}));
}

TEST(PrefStore, FailedCommitKeepsKeysPendingSaysSoOnceAndRetriesAtMostOnceASecond) {
    FakeDisk disk;
    disk.failuresLeft = 2;
    auto store = openOn(disk);

    testing::internal::CaptureStderr();
    store->setInt("P", 50);
    store->flush(10.0);  // first try fails
    EXPECT_EQ(disk.attempts, 1);
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->getInt("P"), 50);  // the game goes on with what it wrote

    // Frames keep coming; a key written meanwhile joins the pending batch.
    double t = 10.0;
    for (int frame = 0; frame < 59; ++frame) {
        t += 1.0 / 60.0;
        if (frame == 20) store->setString("H", "claimed");
        store->flush(t);
    }
    EXPECT_EQ(disk.attempts, 1) << "retried sooner than a second";
    store->flush(11.0);  // second try, fails too
    EXPECT_EQ(disk.attempts, 2);
    store->flush(11.5);
    EXPECT_EQ(disk.attempts, 2);
    store->flush(12.0);  // third try succeeds
    EXPECT_EQ(disk.attempts, 3);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(store->hasPending());
    ASSERT_EQ(disk.commits.size(), 1u);
    EXPECT_EQ(disk.commits[0], (std::map<std::string, PrefValue>{{"P", int32_t(50)}, {"H", std::string("claimed")}}));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("disk full"), std::string::npos) << err;

    // After recovering, the next change is saved on its own frame, without waiting.
    store->setInt("P", 51);
    store->flush(12.01);
    EXPECT_EQ(disk.attempts, 4);
    EXPECT_EQ(disk.data["P"], PrefValue(int32_t(51)));
}

TEST(PrefStore, AValueThatDoesNotFitHoldsBackNoOtherAndANewValueOfItIsTriedAtOnce) {
    FakeDisk disk;
    disk.roomBytes = 1000;
    auto store = openOn(disk);
    testing::internal::CaptureStderr();
    store->setString("Notes", std::string(5000, 'n'));
    store->setInt("P", 100);
    store->setInt("PURCH2", 1);
    store->flush(0.0);
    EXPECT_EQ(store->pendingKeys(), std::vector<std::string>{"Notes"});
    EXPECT_EQ(disk.data["P"], PrefValue(int32_t(100)));
    EXPECT_EQ(disk.data["PURCH2"], PrefValue(int32_t(1)));
    EXPECT_NE(store->unsavedReason(), "") << "the big value is not saved";

    // Cash keeps being saved on its own frame, not at the next retry.
    for (int frame = 1; frame < 30; ++frame) {
        store->setInt("P", 100 + frame);
        store->flush(frame / 60.0);
        EXPECT_EQ(disk.data["P"], PrefValue(int32_t(100 + frame)));
        EXPECT_EQ(store->pendingKeys(), std::vector<std::string>{"Notes"});
    }
    // A value that fits, for the key that did not.
    store->setString("Notes", "short");
    store->flush(0.5);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(disk.data["Notes"], PrefValue(std::string("short")));
    EXPECT_EQ(store->unsavedReason(), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("1 changed preference(s) (Notes)"), std::string::npos) << err;
}

TEST(PrefStore, OrderlyExitSavesWhatTheLastFrameLeftPending) {
    FakeDisk disk;
    disk.failuresLeft = 1;
    {
        auto store = openOn(disk);
        store->setInt("Restart", 1);
        testing::internal::CaptureStderr();
        store->flush(0.0);  // fails; the retry is not due before the game quits
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(disk.data["Restart"], PrefValue(int32_t(1)));
}

TEST(PrefStore, FreeFunctionsUseTheRunningGamesStoreAndNothingElse) {
    // Without a game there is no store to fall back on: a silent memory store
    // would swallow a player's cash.
    EXPECT_THROW(Prefs::setInt("Orphan", 3), std::logic_error);
    {
        test::EngineHarness game;
        Prefs::setString("H", "x");
        EXPECT_EQ(game.prefs.getString("H"), "x");
        EXPECT_EQ(Prefs::getString("H"), "x");
    }
    EXPECT_THROW(Prefs::getInt("H"), std::logic_error);
}

TEST(PrefStore, FlushNowSavesAtOnceWhateverTheRetryClockSays) {
    FakeDisk disk;
    disk.failuresLeft = 1;
    auto store = openOn(disk);
    store->setInt("Quit", 1);
    testing::internal::CaptureStderr();
    store->flush(5.0);  // fails; the next try would wait a second
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store->hasPending());
    EXPECT_TRUE(store->flushNow());
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(disk.data["Quit"], PrefValue(int32_t(1)));
}

}  // namespace
}  // namespace ch
