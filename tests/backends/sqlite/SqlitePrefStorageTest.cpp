// The preference store on a real SQLite file: what survives a restart and a kill,
// hand-edited values the game cannot hold, and files that are not a store at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <poll.h>

#include "PlaySession.h"
#include "backends/sqlite/PrefFilePlace.h"
#include "prefs/PrefTestDir.h"
#include "backends/sqlite/SqlitePrefStorage.h"

namespace ch {
namespace {

using test::PrefTestDir;

// Runs SQL on the file directly, as a player with a database tool would.
void handEdit(const std::string& path, const std::string& sql) {
    // The assertions in this helper return from the helper alone, not from the test that called
    // it, so a failed edit is recorded and the calling test runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the result is checked last, so
    // the message and the connection are released even when the SQL fails.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Lists the stores that were moved aside, one name each. A store can be moved together with its
// -wal, -shm or -journal, and counting those too would break the tests that expect exactly one
// name. Callers add "-wal" to the name they get to find the companion.
std::vector<std::string> movedAside(const PrefTestDir& dir) {
    std::vector<std::string> out;
    for (const auto& n : dir.names()) {
        bool companion = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
        if (n.find(".corrupt-") != std::string::npos && !companion) out.push_back(n);
    }
    return out;
}

TEST(SqlitePrefStore, ValuesSurviveARestartWhateverTheKeyOrTextHolds) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    // Pasted into a statement as it is, this key would close the quoted text and drop the table.
    // It comes back as an ordinary key only if it was passed as data.
    const std::string hostileKey = "'); DROP TABLE prefs; --";
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // It is 6 bytes up to the newline and 9 for the three UTF-8 characters, 15 in all.
    const std::string binaryText("a\0b\"c\n日本語", 15);
    {
        // The inner scope destroys this store before the file is opened again below. A second open
        // while the first still holds the file is refused, as a later test shows.
        auto store = openPrefStore(path);
        store->setInt("P", 1999);
        store->setInt("Min", INT32_MIN);
        store->setInt("Max", INT32_MAX);
        store->setString("H", "15.01.2024 09:05:07");
        store->setString(hostileKey, binaryText);
        store->setString("Empty", "");
        store->flush(0.0);
        store->setInt("H", 3);  // another type over an existing key
        store->flush(0.1);
        EXPECT_FALSE(store->hasPending());
    }
    auto store = openPrefStore(path);
    EXPECT_EQ(store->getInt("P"), 1999);
    EXPECT_EQ(store->getInt("Min"), INT32_MIN);
    EXPECT_EQ(store->getInt("Max"), INT32_MAX);
    EXPECT_EQ(store->getInt("H"), 3);
    // H went from text to int, and the old text must not come back beside the new number. Asking
    // for the wrong type gives the empty default.
    EXPECT_EQ(store->getString("H"), "");
    EXPECT_EQ(store->getString(hostileKey), binaryText);
    // getString also gives "" for a key it has no text for, so hasKey is what tells a stored empty
    // text from a missing key.
    EXPECT_TRUE(store->hasKey("Empty"));
    EXPECT_FALSE(store->hasKey("p"));
    EXPECT_TRUE(movedAside(dir).empty());
}

TEST(SqlitePrefStore, AValueTheGameCannotHoldIsSetAsideWithOneLineAndTheRestLoads) {
    struct Case {
        std::string sql;
        bool loads;
        std::string mentions;
        std::string kept;  // typeof and value as the side table holds them
    };
    // The accepted range is that of int32_t, -2147483648 to 2147483647, while SQLite keeps 64-bit
    // integers, reals, text and blobs in the same column. So -2147483649 is refused and
    // -2147483648 loads. 'lots' stays text because the column's affinity converts only text that
    // looks like a number.
    const std::vector<Case> cases = {
        {"INSERT INTO prefs VALUES('Big', 5000000000, NULL)", false, "5000000000", "integer|5000000000"},
        {"INSERT INTO prefs VALUES('Big', -2147483649, NULL)", false, "-2147483649", "integer|-2147483649"},
        {"INSERT INTO prefs VALUES('Big', 1.5, NULL)", false, "real number", "real|1.5"},
        {"INSERT INTO prefs VALUES('Big', 'lots', NULL)", false, "text where an int belongs", "text|lots"},
        {"INSERT INTO prefs VALUES('Big', NULL, x'00ff')", false, "blob where text belongs", "blob|"},
        {"INSERT INTO prefs VALUES('Big', 2147483647, NULL)", true, "", ""},
        {"INSERT INTO prefs VALUES('Big', -2147483648, NULL)", true, "", ""},
        {"INSERT INTO prefs VALUES('Big', '12', NULL)", true, "", ""},  // the column's affinity makes it 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        {
            // Closed at the end of this scope, so the edit by hand meets a finished file that
            // nobody holds.
            auto store = openPrefStore(path);
            store->setInt("P", 777);
            store->setString("H", "2024-01-15T09:05:07");
            store->flush(0.0);
        }
        handEdit(path, c.sql);
        testing::internal::CaptureStderr();
        // Declared outside the macro because the assignment happens inside EXPECT_NO_THROW and the
        // store is used long after it.
        std::unique_ptr<PrefStore> store;
        EXPECT_NO_THROW(store = openPrefStore(path));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("P"), 777);
        EXPECT_EQ(store->getString("H"), "2024-01-15T09:05:07");
        EXPECT_EQ(store->hasKey("Big"), c.loads);
        // A row that loads must do so silently, and there is no side table to look at, so the rest
        // of the loop body is for refused rows.
        if (c.loads) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find("\"Big\""), std::string::npos) << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_NE(err.find("prefs_set_aside"), std::string::npos) << err;
        // The game writes the key anew; what the row held stays in the side table.
        store->setInt("Big", 5);
        // There is no flush before this. Destroying the store has to save Big, which the query for
        // "5" below depends on.
        store.reset();
        EXPECT_TRUE(movedAside(dir).empty());
        // The value sits in whichever of the two columns is not NULL, so coalesce finds it, and
        // 5000000000 reads back as "Big|integer|5000000000". For the blob only the type is
        // compared, since its bytes 00 ff are not text.
        const std::string held = c.kept.starts_with("blob") ? "typeof(coalesce(int_value, text_value)) || '|'"
                                                            : "typeof(coalesce(int_value, text_value)) || '|' || "
                                                              "coalesce(int_value, text_value)";
        // Comparing the whole result with a single row also shows that the value was set aside
        // once and not twice.
        EXPECT_EQ(test::query(path, "SELECT key, " + held + " FROM prefs_set_aside"),
                  std::vector<std::string>{"Big|" + c.kept});
        EXPECT_EQ(test::query(path, "SELECT int_value FROM prefs WHERE key = 'Big'"), std::vector<std::string>{"5"});
        testing::internal::CaptureStderr();
        auto again = openPrefStore(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said again at the next start";
        EXPECT_EQ(again->getInt("P"), 777);
        EXPECT_EQ(again->getInt("Big"), 5);
    }
}

TEST(SqlitePrefStore, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
    };
    std::string garbage;
    // Gives the same bytes on every run, beginning 13, 252, 235. As 7919 is odd, each run of 256
    // steps takes every byte value once, zero bytes included.
    for (int i = 0; i < 5000; ++i) garbage += char((i * 7919 + 13) % 256);
    const std::vector<Case> cases = {
        {"garbage bytes", [&](const std::string& p) {
             test::writeBytes(p, garbage);
             // A companion that is not a real WAL either. It has to travel with the file, since
             // left in place it would lie beside the fresh store under the name SQLite looks for.
             test::writeBytes(p + "-wal", "stale journal");
         }},
        {"text file", [](const std::string& p) { test::writeBytes(p, "P=100\nH=yesterday\n"); }},
        {"SQLite header over garbage",
         [&](const std::string& p) { test::writeBytes(p, std::string("SQLite format 3\0", 16) + garbage); }},
        {"store with a damaged page",
         [](const std::string& p) {
             {
                 auto store = openPrefStore(p);
                 // 400 values of 40 characters make the file larger than three pages of 4096
                 // bytes, which the size check below makes sure of before a page is overwritten.
                 for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'x'));
                 store->flush(0.0);
             }
             std::string bytes = test::readBytes(p);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4096 to 8191, the second page. The header in the first page stays
             // intact, so the file still passes for SQLite and the damage has to be found further
             // in.
             for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = char(0xA5);
             test::writeBytes(p, bytes);
         }},
        {"another program's database",
         [](const std::string& p) { handEdit(p, "CREATE TABLE scores(id INTEGER, name TEXT); INSERT INTO scores VALUES(1,'a')"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        c.make(path);
        // Both files are read before the store is opened, because opening renames them and puts a
        // new file at the same path.
        const std::string original = test::readBytes(path);
        const bool hadWal = std::filesystem::exists(path + "-wal");
        const std::string originalWal = hadWal ? test::readBytes(path + "-wal") : "";

        testing::internal::CaptureStderr();
        std::unique_ptr<PrefStore> store;
        EXPECT_NO_THROW(store = openPrefStore(path));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store);

        auto moved = movedAside(dir);
        ASSERT_EQ(moved.size(), 1u) << err;
        EXPECT_EQ(test::readBytes(dir.path(moved[0])), original) << "the old file must be kept as it was";
        if (hadWal) {
            EXPECT_EQ(test::readBytes(dir.path(moved[0] + "-wal")), originalWal);
        }
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        // The one line has to give the old path and the new name, so a player can find the file
        // that was moved.
        EXPECT_NE(err.find(moved[0]), std::string::npos) << err;

        // The fresh store is empty and works across a restart.
        EXPECT_FALSE(store->hasKey("P"));
        store->setInt("P", 5);
        store->flush(0.0);
        store.reset();
        // The temporary store lives until the end of this statement, so it has let go of the file
        // before the next check.
        EXPECT_EQ(openPrefStore(path)->getInt("P"), 5);
        // Still one: the fresh store was accepted at the second open and not moved aside in its
        // turn.
        EXPECT_EQ(movedAside(dir).size(), 1u);
    }
}

// A later version's additions: this version reads its own columns and rows,
// writes its own by key, and everything the newer version added stays readable.
TEST(SqlitePrefStore, ANewerVersionsAdditionsAreReadWrittenByKeyAndLeftAsTheyWere) {
    struct Case {
        std::string name, sql;
        std::string after;  // a query on what the newer version added, after this one wrote
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a nullable column", "ALTER TABLE prefs ADD COLUMN unit TEXT; UPDATE prefs SET unit = 'cash' WHERE key = 'P'",
         "SELECT key, coalesce(unit, '-') FROM prefs ORDER BY key", {"H|-", "New|-", "P|cash"}},
        {"a column with a default",
         "ALTER TABLE prefs ADD COLUMN synced INTEGER NOT NULL DEFAULT 0; UPDATE prefs SET synced = 1",
         "SELECT key, synced FROM prefs ORDER BY key", {"H|1", "New|0", "P|1"}},
        {"a table and a format number",
         "PRAGMA user_version = 7; CREATE TABLE garage(slot INTEGER, truck TEXT); INSERT INTO garage VALUES(1, 'hauler')",
         "SELECT slot, truck, (SELECT user_version FROM pragma_user_version) FROM garage", {"1|hauler|7"}},
        {"a kind of value this version cannot hold",
         "PRAGMA user_version = 3; INSERT INTO prefs VALUES('Fuel', 2.5, NULL)",
         "SELECT typeof(int_value), int_value, (SELECT count(*) FROM sqlite_master WHERE name = 'prefs_set_aside') "
         "FROM prefs WHERE key = 'Fuel'",
         {"real|2.5|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        {
            auto store = openPrefStore(path);
            // Saved when the scope ends, without a flush, so the edit that follows finds both rows
            // in the file.
            store->setInt("P", 777);
            store->setString("H", "2024-01-15T09:05:07");
        }
        handEdit(path, c.sql);
        testing::internal::CaptureStderr();
        auto store = openPrefStore(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a newer version's file is no problem";
        EXPECT_EQ(store->getInt("P"), 777);
        EXPECT_EQ(store->getString("H"), "2024-01-15T09:05:07");
        // Matters in the last case. The real 2.5 is not loaded, yet unlike the 1.5 in the earlier
        // test it draws no message and is not set aside: the expected count of prefs_set_aside
        // tables is 0.
        EXPECT_FALSE(store->hasKey("Fuel"));
        store->setInt("P", 800);
        store->setInt("New", 1);
        EXPECT_TRUE(store->flushNow());
        EXPECT_EQ(store->unsavedReason(), "");
        store.reset();
        EXPECT_TRUE(movedAside(dir).empty());
        // P was written as 800 after the edit and must still carry 'cash', so its row has to be
        // updated in place; deleting and inserting it again would lose the unit. New is inserted
        // without a unit and shows as '-'. In the second case P likewise keeps synced = 1 while
        // New gets the default 0.
        EXPECT_EQ(test::query(path, c.after), c.expected);
        EXPECT_EQ(test::query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        auto again = openPrefStore(path);
        EXPECT_EQ(again->getInt("P"), 800);
        EXPECT_EQ(again->getInt("New"), 1);
    }
}

// A file this version cannot read, or cannot write without breaking it: one
// line, play goes on from what could be read, the notice says progress is not
// saved, and the file keeps every byte.
TEST(SqlitePrefStore, AFileThisVersionCannotReadOrWriteIsLeftAsItIsAndPlayGoesOnUnsaved) {
    // The game's table made again in another shape, its rows kept.
    auto remade = [](const std::string& table, const std::string& extra) {
        // Copies the rows into a table of the given shape and gives it the old name. With extra
        // set to ", profile" each copied row gets 'main' in that column; with an empty extra the
        // column is not named and its own default fills it.
        return "CREATE TABLE p2(" + table + "); INSERT INTO p2(key, int_value, text_value" + extra +
               ") SELECT key, int_value, text_value" + (extra.empty() ? "" : ", 'main'") +
               " FROM prefs; DROP TABLE prefs; ALTER TABLE p2 RENAME TO prefs";
    };
    struct Case {
        std::string name;
        // Tells whether the game makes the store first and the SQL then changes it, or the SQL
        // creates the whole file.
        bool gameMadeIt;  // else the SQL makes the file
        std::string sql, mentions, notice;
        // Whether the file's rows can still be read although nothing can be written to it. This
        // decides if P is 777 or the default 0.
        bool readsP;
    };
    // The first case plants a table definition that SQLite cannot parse, so reading the schema
    // fails; the file must still be reported by its format number, not moved aside as damaged. In
    // the last case the primary key covers key and profile together, so one key may have several
    // rows and a write by key has no single row to land on.
    const std::vector<Case> cases = {
        {"a later generation", true,
         "PRAGMA user_version = 1000; PRAGMA writable_schema = ON; INSERT INTO sqlite_master "
         "VALUES('table', 'x', 'x', 0, 'CREATE TABLE x(a) A_LATER_KEYWORD')",
         "newer version of the game (format 1000", "save file from a newer version", false},
        {"a format number no version writes", true, "PRAGMA user_version = -1", "unknown format (user_version -1)",
         "unknown save file format", false},
        {"a prefs table without the value columns", false,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('P', '5')",
         "no int_value column", "this version cannot read the save file", false},
        {"a column every new row must fill", true,
         remade("key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT, profile TEXT NOT NULL", ", profile"),
         "column profile needs a value", "this version cannot write the save file", true},
        {"keys that are not unique", true,
         remade("key TEXT, int_value INTEGER, text_value TEXT, profile TEXT DEFAULT 'main', PRIMARY KEY(key, profile)",
                ""),
         "cannot write the prefs table", "this version cannot write the save file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        // The temporary store is destroyed at the end of the statement, which saves P and frees
        // the file for the edit.
        if (c.gameMadeIt) openPrefStore(path)->setInt("P", 777);
        handEdit(path, c.sql);
        // Taken after the edit and before the store is opened: the state that the file and the
        // folder must still be in at the end of the loop body.
        const std::string bytes = test::readBytes(path);
        const auto names = dir.names();

        testing::internal::CaptureStderr();
        std::unique_ptr<PrefStore> store;
        EXPECT_NO_THROW(store = openPrefStore(path));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_NE(err.find("playing without saving, the file is left as it is"), std::string::npos) << err;
        EXPECT_EQ(store->getInt("P"), c.readsP ? 777 : 0);
        EXPECT_EQ(store->unsavedReason(), c.notice) << "shown from the boot card on";

        // The capture runs past the reset below, so what is printed about lost keys when the store
        // is destroyed is caught as well.
        testing::internal::CaptureStderr();
        store->setInt("P", 999);
        store->setString("H", "now");
        store->flush(0.0);
        EXPECT_EQ(store->getInt("P"), 999) << "play goes on";
        EXPECT_FALSE(store->flushNow());
        // The keys come back sorted, H before P, although P was set first. The texts checked below
        // name them in the same order.
        EXPECT_EQ(store->pendingKeys(), (std::vector<std::string>{"H", "P"}));
        EXPECT_EQ(store->unsavedReason(), c.notice);
        store.reset();
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("lost at exit (H, P)"), std::string::npos) << err;
        EXPECT_NE(err.find("(H, P) are not saved"), std::string::npos) << err;
        EXPECT_EQ(err.find("retrying"), std::string::npos) << "no retry can save them: " << err;
        // Compared inside EXPECT_TRUE so that a failure does not print two whole database files.
        EXPECT_TRUE(test::readBytes(path) == bytes) << "the file was written";
        // The same list of names means no journal, side file or moved copy was left in the folder
        // either.
        EXPECT_EQ(dir.names(), names);
    }
}

// Another program's database with its WAL (and -shm) beside it, as that program
// leaves them while it runs: refused and moved aside.
void makeForeignWithWal(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection would normally copy the WAL into the database and delete it.
    // With this switch on, the files stay as they are and the table is still to be found in the
    // WAL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE scores(id INTEGER, name TEXT); "
                                "INSERT INTO scores VALUES(1, 'a')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
}

// The game killed after some of the renames that move a refused store aside,
// and started again: the fresh store takes none of the old one's files, and the
// old store ends up whole in one place, its WAL beside it.
TEST(SqlitePrefStore, AMoveAsideCutShortByAKillLeavesTheFreshStoreNoneOfTheOldFiles) {
    // The number of renames is counted on a throwaway folder first, since the loop needs its upper
    // bound before it makes its own files.
    size_t steps = 0;
    {
        PrefTestDir dir;
        makeForeignWithWal(dir.path("prefs.sqlite3"));
        steps = moveAsidePlan(dir.path("prefs.sqlite3")).size();
    }
    ASSERT_EQ(steps, 3u) << "the file, its -wal and its -shm";
    // Runs from 0, where nothing was moved yet, to 3, where all was moved and the start finds no
    // file at the path. The values between leave the old store split over two names.
    for (size_t done = 0; done <= steps; ++done) {
        SCOPED_TRACE("killed after " + std::to_string(done) + " rename(s)");
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        makeForeignWithWal(path);
        const std::string bytes = test::readBytes(path), wal = test::readBytes(path + "-wal");
        // The plan is a list of from and to names in the order of the renames, so carrying out its
        // first entries by hand leaves the folder as a kill at that point would.
        const auto plan = moveAsidePlan(path);
        for (size_t i = 0; i < done; ++i) std::filesystem::rename(plan[i].first, plan[i].second);

        testing::internal::CaptureStderr();
        std::unique_ptr<PrefStore> store;
        EXPECT_NO_THROW(store = openPrefStore(path));
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store);
        // At most one line, not exactly one as for a whole refused file: a move that was already
        // complete leaves the start nothing to report.
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
        store->setInt("P", 5);
        store.reset();
        // A fresh store holds its own table and the index SQLite makes for the text primary key.
        // If scores appeared here, the old WAL would have been applied to the new file.
        EXPECT_EQ(test::query(path, "SELECT name FROM sqlite_master"),
                  (std::vector<std::string>{"prefs", "sqlite_autoindex_prefs_1"}))
            << "the fresh store took the old one's WAL";
        EXPECT_EQ(openPrefStore(path)->getInt("P"), 5);

        const auto moved = movedAside(dir);
        // One name means the second start went on with the move that was begun and did not choose
        // another name for the remaining files.
        ASSERT_EQ(moved.size(), 1u) << err;
        EXPECT_TRUE(test::readBytes(dir.path(moved[0])) == bytes) << err;
        EXPECT_TRUE(test::readBytes(dir.path(moved[0] + "-wal")) == wal) << "the WAL is not beside its store: " << err;
        auto names = dir.names();
        std::sort(names.begin(), names.end());
        // The full list also shows that nothing of the old store stays beside the fresh one, and
        // that the fresh store left no -wal or -shm of its own.
        EXPECT_EQ(names, (std::vector<std::string>{"prefs.sqlite3", moved[0], moved[0] + "-shm", moved[0] + "-wal"}));
    }
}

// A file of zero bytes is a valid empty database to SQLite, so there is nothing in it to keep and
// no reason to move it.
TEST(SqlitePrefStore, AnEmptyFileIsAFreshStoreNotMovedAside) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    test::writeBytes(path, "");
    openPrefStore(path)->setInt("P", 1);  // saved by the orderly exit
    EXPECT_EQ(openPrefStore(path)->getInt("P"), 1);
    EXPECT_TRUE(movedAside(dir).empty());
}

// A save refused half-way by something SQLite does not roll back itself (a
// trigger a player added stands in for it) is rolled back by the store: the
// next save goes through and the file holds it, not the refused half.
TEST(SqlitePrefStore, ASaveRefusedMidwayIsRolledBackAndTheNextOneLands) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    openPrefStore(path)->setInt("A", 1);
    handEdit(path, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.int_value = 666 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        // Uses the storage directly, without the store on top of it, so that each commit is one
        // known batch and its result can be checked.
        SqlitePrefStorage storage(path);
        std::string error;
        // B is accepted and then C = 666 hits the trigger. RAISE(ABORT) undoes just the failing
        // statement and leaves the transaction open with B in it, so without a rollback B could be
        // saved along with the next commit.
        EXPECT_FALSE(storage.commit({{"B", PrefValue(int32_t(2))}, {"C", PrefValue(int32_t(666))}}, error));
        EXPECT_FALSE(error.empty());
        // Emptied so that a failure of the next commit shows its own message and not the one from
        // before.
        error.clear();
        EXPECT_TRUE(storage.commit({{"C", PrefValue(int32_t(3))}}, error)) << error;
    }
    const auto rows = SqlitePrefStorage(path).loadAll();
    EXPECT_EQ(rows.count("B"), 0u) << "the refused save's first half landed";
    ASSERT_EQ(rows.count("C"), 1u);
    EXPECT_EQ(std::get<int32_t>(rows.at("C")), 3);
    EXPECT_EQ(std::get<int32_t>(rows.at("A")), 1);
}

TEST(SqlitePrefStore, AFileHeldByAnotherRunningCopyIsRefusedWithOneLine) {
    struct Case {
        std::string holder;
        std::function<std::function<void()>(const std::string& path)> hold;  // returns the release
    };
    const std::vector<Case> cases = {
        {"another copy of the game", [](const std::string& p) {
             // std::function needs something it can copy and a unique_ptr cannot be copied, so the
             // store is held through a shared_ptr. The release resets the inner pointer, which
             // closes the store.
             auto other = std::make_shared<std::unique_ptr<PrefStore>>(openPrefStore(p));
             return std::function<void()>([other] { other->reset(); });
         }},
        {"a database tool in a write transaction", [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // Takes the write lock at once, without changing anything. Closing the connection
             // later ends the open transaction and lets the lock go.
             sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return std::function<void()>([db] { sqlite3_close(db); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        {
            auto store = openPrefStore(path);
            store->setInt("P", 42);
        }
        auto release = c.hold(path);
        const auto started = std::chrono::steady_clock::now();
        // Caught by hand and not with EXPECT_THROW, because the text of the error is checked too.
        try {
            openPrefStore(path);
            ADD_FAILURE() << "opened a store another program holds";
        } catch (const PrefError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find("another running copy"), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "waited on the lock";
        release();
        // A held file is not a damaged one: after the release the same file opens with its value,
        // and nothing was moved aside.
        EXPECT_EQ(openPrefStore(path)->getInt("P"), 42);
        EXPECT_TRUE(movedAside(dir).empty());
    }
}

// The child commits frame after frame and reports each finished flush; it is then
// killed at an arbitrary point, possibly mid-transaction.
[[noreturn]] void writeUntilKilled(const std::string& path, int32_t first, int reportFd) {
    // Runs in the forked child, so every way out is _exit: returning or throwing would carry on
    // the test run in a second process. The codes 2 and 3 tell a failed store from a failed report
    // in the status the parent prints.
    try {
        auto store = openPrefStore(path);
        for (int32_t i = first; i < first + 100000; ++i) {
            store->setInt("N", i);
            // Each frame adds a key of its own next to the two it overwrites, so the parent can
            // look for every single frame and not just the latest.
            store->setInt("K" + std::to_string(i), i);
            store->setString("T", "t" + std::to_string(i));
            store->flush(i);
            // The number is sent only once nothing is pending, so each number the parent reads
            // stands for a frame that was already committed.
            if (!store->hasPending() && write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

TEST(SqlitePrefStore, EveryCommittedFrameSurvivesSigkill) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    // Frame numbers run on across the rounds, so each round also checks the keys that earlier
    // rounds left.
    int32_t next = 1;
    const int stopAfter[] = {150, 37, 260};  // vary where the kill lands
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(path, next, fds[1]);
        }
        // The parent must give up its copy of the write end. While it was open, the read loop
        // after the kill would wait for ever and not see the end of the pipe.
        close(fds[1]);

        int32_t reported = 0;
        int count = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (count < stopAfter[round] && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            // Waits at most a second at a time, so a stuck child cannot keep the loop from
            // checking its deadline.
            if (poll(&p, 1, 1000) <= 0) continue;
            int32_t v;
            if (read(fds[0], &v, sizeof v) != sizeof v) break;
            reported = v;
            ++count;
        }
        kill(pid, SIGKILL);
        int status = 0;
        // Once this returns the child is gone: it writes no more frames and its locks on the file
        // are released, so the store can be opened below.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        // Flushes the child finished before it died also count.
        int32_t v;
        while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
        close(fds[0]);
        // Checked after the child is reaped and the pipe closed, so a writer that was too slow
        // leaves no process behind.
        ASSERT_GE(count, stopAfter[round]) << "writer too slow or stuck";

        testing::internal::CaptureStderr();
        auto store = openPrefStore(path);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << "the store was damaged by the kill";
        int32_t n = store->getInt("N");
        // Not an equality, because the child may die between a commit and its report. With 150 as
        // the last number read, the file may already hold frame 151.
        EXPECT_GE(n, reported);
        // Each frame's keys landed together or not at all.
        EXPECT_EQ(store->getString("T"), "t" + std::to_string(n));
        // A key from the frame after N would mean that part of a cut-off frame had reached the
        // file.
        EXPECT_FALSE(store->hasKey("K" + std::to_string(n + 1)));
        for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(store->getInt("K" + std::to_string(i)), i) << "key K" << i;
        // Goes on right after the last frame found in the file, not the last one reported, so the
        // K keys stay without a gap and the loop from 1 to n holds in the next round.
        next = n + 1;
    }
    EXPECT_TRUE(movedAside(dir).empty());
}

TEST(SqlitePrefStore, DefaultPathFollowsXdgDataHomeAndCreatesTheFolder) {
    PrefTestDir dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate what getenv returned. The pointers are
    // used afterwards just to tell a variable that was set from one that was not.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", dir.path("data").c_str(), 1);
    EXPECT_EQ(defaultPrefsPath(), dir.path("data") + "/crudehaul/prefs.sqlite3");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("data") + "/crudehaul"));

    // Unset or relative: the home folder's default.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    // HOME points into the test's folder too, so the directories made by the fallback do not end
    // up in the real home folder.
    setenv("HOME", dir.path("home").c_str(), 1);
    EXPECT_EQ(defaultPrefsPath(), dir.path("home") + "/.local/share/crudehaul/prefs.sqlite3");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("home") + "/.local/share/crudehaul"));

    // The environment belongs to the whole process, so later tests would see these paths. A
    // variable that was not set is removed again, since setting it to "" would not be the same
    // state.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace ch
