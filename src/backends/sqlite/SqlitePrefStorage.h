#pragma once
// The preference store's file: one SQLite table of typed values, WAL journal,
// every frame's changes committed in one durable transaction.
//
// The file is held in exclusive locking mode: a second running copy of the game
// is told so at once, and the WAL index lives in this process's memory rather
// than in a shared -shm map that a full disk or an immutable file turns into a
// crash. Disk space for the next commits is taken at open (a fixed-size WAL and
// room for the database to grow), so a disk that fills during play does not stop
// the small per-frame commits.
//
// The file's format is kept in PRAGMA user_version as generation * 1000 + additions:
//  - 0 is this version's format: the table prefs(key TEXT PRIMARY KEY, int_value
//    INTEGER, text_value TEXT), one row per key with exactly one of the two values,
//    and prefs_set_aside for rows moved out of it. This version writes no number,
//    so its files (and those from before the number was kept) hold 0.
//  - 1 to 999, the same generation with a later version's additions: new tables,
//    new columns in prefs that are nullable or have a default, new keys, all in
//    SQL the SQLite of an older version parses. Every key an older version writes
//    keeps its type and meaning. This version reads its own columns of such a file,
//    leaves every other column, table and row as it is (rows it cannot hold are not
//    set aside: they are the newer version's), and writes its columns by key.
//  - 1000 and up, a later generation: anything an older version would misread or
//    break (a column renamed, dropped or retyped, a key that changes meaning).
//    This version refuses such a file, and negative numbers, and leaves it in place.
//  - No version lowers the number it finds.
// A file this version cannot read (a later generation, a prefs table without the
// columns it needs) or cannot write (a column it would have to fill) is left as it
// is: the game plays from what it could read and says progress is not saved.
#include "backends/sqlite/Layer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ch {

// The file is not a preference store at all (not SQLite, damaged, another
// program's database), or its side files are there without it.
struct PrefFileInvalid : PrefError {
    using PrefError::PrefError;
};

class SqlitePrefStorage : public PrefStorage {
public:
    // Opens or creates the store. Throws PrefFileInvalid when the file is not a
    // valid store, PrefError when it cannot be opened at all (not a regular file,
    // in use by another running copy, unreadable). A store that can be read but
    // not written (read-only folder, full disk) opens; saveProblem() says why and
    // every commit tries again. `vfs` names an SQLite VFS (tests inject faults).
    explicit SqlitePrefStorage(const std::string& path, const char* vfs = nullptr);
    ~SqlitePrefStorage() override;
    SqlitePrefStorage(const SqlitePrefStorage&) = delete;
    SqlitePrefStorage& operator=(const SqlitePrefStorage&) = delete;

    // Every key the game can hold. A row it cannot hold (an int outside 32 bits,
    // a number where text belongs, ...) is left out, said once on stderr naming
    // the key, and moved to the table prefs_set_aside as soon as the file can be
    // written, so a later write of that key cannot overwrite what it held.
    std::map<std::string, PrefValue> loadAll() override;
    bool commit(const std::map<std::string, PrefValue>& changed, std::string& error) override;
    std::string saveProblem() const override { return problem_; }

    const std::string& path() const { return path_; }
    // Bytes of the WAL file taken ahead for later commits (0 until writable).
    int64_t walReserveBytes() const;
    // Why this version leaves the file as it is, one line naming it; empty when it
    // writes the file.
    const std::string& keptAsIs() const { return keptAsIs_; }
    bool neverSaves() const override { return !keptAsIs_.empty(); }

    static constexpr int64_t kWalReserveBytes = 64 * 1024;
    static constexpr int64_t kDbChunkBytes = 32 * 1024;
    static constexpr int kFormatsPerGeneration = 1000;
    static constexpr int kGeneration = 0;

private:
    struct BadRow {
        int64_t rowid;
        std::string message;
    };
    bool openDb(std::string& error);
    void verify();
    std::map<std::string, PrefValue> scan(std::vector<BadRow>* bad);
    bool prepare(std::string& error);
    int64_t pragmaInt(const char* sql) const;
    int64_t pageCount() const;
    int64_t pageSize() const;
    bool failWith(int rc, const std::string& what, std::string& error);
    void keepAsIs(const std::string& why, const std::string& reason);
    bool leavesRowsItCannotHold() const { return additions_ || !keptAsIs_.empty(); }
    bool roomFor(const std::map<std::string, PrefValue>& changed, std::string& error);
    void trimWal();
    void close();
    std::string path_;
    const char* vfs_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    bool hasTable_ = false;
    bool additions_ = false;       // a later version's columns or format number
    std::string keptAsIs_;         // why the file is not written, for stderr
    bool ready_ = false;           // set up for writing, reserve taken
    int reopens_ = 0;              // read-only opens seen; later ones open the file again
    std::string problem_;          // why it cannot be written now, for the player
    std::vector<BadRow> badRows_;  // rows still to move to prefs_set_aside
};

// $XDG_DATA_HOME/crudehaul/prefs.sqlite3 (or ~/.local/share/...); creates the folder.
std::string defaultPrefsPath();

// Opens the store at `path`. A file that is not a valid store is moved aside next
// to it (never deleted), said so on stderr, and a fresh store begins. A store
// this version cannot read or write is left as it is, said so on stderr, and
// played from what could be read, unsaved. Throws
// PrefError (one line naming the file) for anything that cannot be recovered.
// `around`, where given, wraps the file's storage (the browser build copies
// each commit on to its own storage).
using PrefStorageWrap = std::function<std::unique_ptr<PrefStorage>(std::unique_ptr<PrefStorage>)>;
std::unique_ptr<PrefStore> openPrefStore(const std::string& path, const PrefStorageWrap& around = {});

}  // namespace ch
