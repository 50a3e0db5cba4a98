#pragma once
// The preference store's file: one SQLite table of typed values, WAL journal,
// every frame's changes committed in one durable transaction.
#include <memory>
#include <string>

#include "platform/PrefStore.h"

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
    // valid store, PrefError when it cannot be opened at all.
    explicit SqlitePrefStorage(const std::string& path);
    ~SqlitePrefStorage() override;
    SqlitePrefStorage(const SqlitePrefStorage&) = delete;
    SqlitePrefStorage& operator=(const SqlitePrefStorage&) = delete;

    // Throws PrefError naming the file and key for a value the game cannot hold
    // (an int outside 32 bits, a number where text belongs, ...).
    std::map<std::string, PrefValue> loadAll() override;
    bool commit(const std::map<std::string, PrefValue>& changed, std::string& error) override;

    const std::string& path() const { return path_; }

private:
    void close();
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
};

// $XDG_DATA_HOME/crudehaul/prefs.sqlite3 (or ~/.local/share/...); creates the folder.
std::string defaultPrefsPath();

// Opens the store at `path`. A file that is not a valid store is moved aside next
// to it (never deleted), said so on stderr, and a fresh store begins. Throws
// PrefError (one line naming the file) for anything that cannot be recovered.
std::unique_ptr<PrefStore> openPrefStore(const std::string& path);

}  // namespace ch
