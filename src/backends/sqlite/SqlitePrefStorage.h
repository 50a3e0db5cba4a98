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

// The file is not a preference store at all (not SQLite, damaged, another schema).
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

    static constexpr int64_t kWalReserveBytes = 64 * 1024;
    static constexpr int64_t kDbChunkBytes = 32 * 1024;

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
    void close();
    std::string path_;
    const char* vfs_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    bool hasTable_ = false;
    bool ready_ = false;           // set up for writing, reserve taken
    int reopens_ = 0;              // read-only opens seen; later ones open the file again
    std::string problem_;          // why it cannot be written now, for the player
    std::vector<BadRow> badRows_;  // rows still to move to prefs_set_aside
};

// $XDG_DATA_HOME/crudehaul/prefs.sqlite3 (or ~/.local/share/...); creates the folder.
std::string defaultPrefsPath();

// Opens the store at `path`. A file that is not a valid store is moved aside next
// to it (never deleted), said so on stderr, and a fresh store begins. Throws
// PrefError (one line naming the file) for anything that cannot be recovered.
// `around`, where given, wraps the file's storage (the browser build copies
// each commit on to its own storage).
using PrefStorageWrap = std::function<std::unique_ptr<PrefStorage>(std::unique_ptr<PrefStorage>)>;
std::unique_ptr<PrefStore> openPrefStore(const std::string& path, const PrefStorageWrap& around = {});

}  // namespace ch
