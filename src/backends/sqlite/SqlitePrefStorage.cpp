#include "backends/sqlite/SqlitePrefStorage.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "backends/sqlite/PrefFilePlace.h"

namespace ch {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "int_value INTEGER, "
    "text_value TEXT, "
    "CHECK ((int_value IS NULL) <> (text_value IS NULL)))";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kSelectAll = "SELECT key, int_value, text_value, rowid FROM prefs";

// A one-line, printable rendering of a key that came from a hand-edited file.
std::string quoted(const unsigned char* bytes, int size) {
    std::string out = "\"";
    for (int i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

const char* typeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "nothing";
    }
}

bool meansNotAStore(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int lastErrno(sqlite3_file* f) {
    int err = 0;
    if (f && f->pMethods) f->pMethods->xFileControl(f, SQLITE_FCNTL_LAST_ERRNO, &err);
    return err;
}

}  // namespace

SqlitePrefStorage::SqlitePrefStorage(const std::string& path, const char* vfs) : path_(path), vfs_(vfs) {
    try {
        checkPlace(path_);
        // Opening would take them into a fresh store: they are another store's.
        if (sideFilesWithoutStore(path_))
            throw PrefFileInvalid(moveAsidePlan(path_).front().first +
                                  ": a journal without its preference file (left by a store moved aside)");
        // A file that does not even start like an SQLite database is refused before
        // SQLite opens it: opening would already touch a -wal file lying next to it.
        if (!looksLikeSqlite(path_)) throw PrefFileInvalid(path_ + ": not an SQLite database");
        std::string error;
        if (!openDb(error)) {
            // No file and no way to make one (a read-only folder): play from memory.
            if (pathTaken(path_)) throw PrefError(error);
            return;
        }
        verify();
        if (!keptAsIs_.empty()) return;  // read as it is: nothing set aside, nothing taken
        scan(leavesRowsItCannotHold() ? nullptr : &badRows_);
        const std::vector<BadRow> bad = badRows_;
        prepare(error);  // moves them aside when the file can be written
        const bool moved = badRows_.empty();
        for (const BadRow& b : bad) {
            std::fprintf(stderr, "crudehaul: %s; %s\n", b.message.c_str(),
                         moved ? "moved it to the table prefs_set_aside and going on without it"
                               : "going on without it (the file is left as it is for now)");
        }
    } catch (...) {
        close();
        throw;
    }
}

bool SqlitePrefStorage::openDb(std::string& error) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs_);
    if (rc != SQLITE_OK) {
        const int err = db_ ? sqlite3_system_errno(db_) : 0;
        error = path_ + ": cannot open the preference store: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        if (err) error += std::string(" (") + std::strerror(err) + ")";
        problem_ = reasonFor(rc, err, path_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game holding the lock is noticed within a moment, not waited for.
    sqlite3_busy_timeout(db_, 100);
    return true;
}

void SqlitePrefStorage::verify() {
    additions_ = false;
    keptAsIs_.clear();
    auto fail = [&](int rc, const std::string& what) {
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw PrefError(path_ + ": in use by another running copy of the game; close that one first");
        std::string msg = path_ + ": " + what + ": " + sqlite3_errmsg(db_);
        if (meansNotAStore(rc)) throw PrefFileInvalid(msg);
        throw PrefError(msg);
    };
    auto exec = [&](const char* sql, const char* what) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc, what);
    };
    // Before the first read: the lock is taken then and kept, and the WAL index is
    // kept in this process's memory.
    exec("PRAGMA locking_mode=EXCLUSIVE", "cannot set up the preference store");

    // Everything is checked before anything is written, so a file that is moved
    // aside or left as it is keeps exactly the bytes it had.
    // The format number first: a later generation may hold SQL this SQLite
    // cannot parse, and the number is read from the header alone.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const int64_t format = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) fail(rc, "not a preference store");
    const int64_t firstLater = int64_t(kFormatsPerGeneration) * (kGeneration + 1);
    if (format < 0) {
        keepAsIs("a preference store of an unknown format (user_version " + std::to_string(format) + ")",
                 "unknown save file format");
        return;
    }
    if (format >= firstLater) {
        keepAsIs("saved by a newer version of the game (format " + std::to_string(format) +
                     "; this version reads formats 0 to " + std::to_string(firstLater - 1) + ")",
                 "save file from a newer version");
        return;
    }
    additions_ = format % kFormatsPerGeneration != 0;
    exec("PRAGMA synchronous=FULL", "cannot set up the preference store");

    // The first read of the rest shows up garbage.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) fail(rc, "not a preference store");
    rc = sqlite3_step(st);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) fail(rc, "not a preference store");
    if (verdict != "ok") {
        for (char& c : verdict) if (c == '\n') c = ' ';
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        throw PrefFileInvalid(path_ + ": damaged database: " + verdict);
    }

    // The write lock, taken now and kept: a second copy of the game (or a tool in
    // the middle of a change) is told apart from a file that cannot be written.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) fail(rc, "locked");

    int objects = 0;
    rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1, &st,
                            nullptr);
    if (rc != SQLITE_OK) fail(rc, "cannot read the schema");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++objects;
        auto type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (type && name && std::string(type) == "table" && std::string(name) == "prefs") hasTable_ = true;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(rc, "cannot read the schema");

    if (objects > 0 && !hasTable_) {
        throw PrefFileInvalid(path_ + ": an SQLite database without a prefs table");
    } else if (hasTable_) {
        // Our three columns, by name; what else a later version added is left alone.
        rc = sqlite3_prepare_v2(db_, "SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info('prefs')",
                                -1, &st, nullptr);
        if (rc != SQLITE_OK) fail(rc, "cannot read the schema");
        std::set<std::string> missing = {"key", "int_value", "text_value"};
        std::string mustFill;  // a later version's column that every new row needs a value for
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string name = text ? text : "";
            if (missing.erase(name)) continue;
            additions_ = true;
            if (sqlite3_column_int(st, 1) && sqlite3_column_int(st, 2) && !sqlite3_column_int(st, 3) && mustFill.empty())
                mustFill = name;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(rc, "cannot read the schema");
        if (!missing.empty()) {
            keepAsIs("the prefs table has no " + *missing.begin() + " column, which this version needs to read it",
                     "this version cannot read the save file");
            return;
        }
        rc = sqlite3_prepare_v3(db_, kSelectAll, -1, SQLITE_PREPARE_PERSISTENT, &selectAll_, nullptr);
        if (rc != SQLITE_OK) {
            keepAsIs(std::string("this version cannot read the prefs table: ") + sqlite3_errmsg(db_),
                     "this version cannot read the save file");
            return;
        }
        // Writes go by key into our columns; a table that takes no such write is
        // read, and left as it is.
        if (!mustFill.empty()) {
            keepAsIs("the prefs table's column " + mustFill + " needs a value this version does not know",
                     "this version cannot write the save file");
        } else if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
            keepAsIs(std::string("this version cannot write the prefs table: ") + sqlite3_errmsg(db_),
                     "this version cannot write the save file");
        }
    }
}

// Read, never written: the line for stderr and the player's few words.
void SqlitePrefStorage::keepAsIs(const std::string& why, const std::string& reason) {
    keptAsIs_ = path_ + ": " + why + "; playing without saving, the file is left as it is";
    problem_ = reason;
}

bool SqlitePrefStorage::failWith(int rc, const std::string& what, std::string& error) {
    const int err = sqlite3_system_errno(db_);
    error = path_ + ": " + what + ": " + sqlite3_errmsg(db_);
    if (err) error += std::string(" (") + std::strerror(err) + ")";
    problem_ = reasonFor(rc, err, path_);
    return false;
}

// Makes the store writable: WAL journal, the table, rows the game cannot hold set
// aside, and disk space taken for later commits. Runs at open and again before
// each commit until it has worked once.
bool SqlitePrefStorage::prepare(std::string& error) {
    if (ready_) return true;
    if (!db_) {
        if (!openDb(error)) return false;
        verify();
        if (!keptAsIs_.empty()) {
            error = keptAsIs_;
            return false;
        }
        scan(leavesRowsItCannotHold() ? nullptr : &badRows_);
    }
    if (sqlite3_db_readonly(db_, "main") == 1 && reopens_++ > 0) {
        // Opened read-only: the file may have been made writable since.
        close();
        hasTable_ = false;
        if (!openDb(error)) return false;
        verify();
        if (!keptAsIs_.empty()) {
            error = keptAsIs_;
            return false;
        }
        scan(leavesRowsItCannotHold() ? nullptr : &badRows_);
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = path_ + ": the preference file cannot be written";
        problem_ = reasonFor(SQLITE_READONLY, EACCES, path_);
        return false;
    }
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    std::string mode;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        mode = text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return failWith(rc, "cannot set up the journal", error);
    if (mode != "wal") return failWith(SQLITE_CANTOPEN, "cannot set up the journal", error);
    // A WAL never longer than its reserve: checkpoint every 8 pages (a frame of the
    // game changes 2 or 3), and a WAL reset keeps the reserved length.
    const std::string limits = "PRAGMA journal_size_limit=" + std::to_string(kWalReserveBytes) +
                               "; PRAGMA wal_autocheckpoint=8";
    if ((rc = exec(limits.c_str())) != SQLITE_OK) return failWith(rc, "cannot set up the journal", error);
    // Takes the lock that is then kept, and opens the WAL file.
    if ((rc = exec("BEGIN IMMEDIATE; COMMIT")) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return failWith(rc, "cannot lock the preference file", error);
    }

    // Space is taken now, while there is some: the WAL at its fixed length, whose
    // pages every later commit reuses, and the database file in chunks, so a
    // checkpoint that needs a page or two more finds them allocated.
    sqlite3_file* walFile = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &walFile);
    if (walFile && walFile->pMethods) {
        int chunk = int(kWalReserveBytes);
        sqlite3_int64 size = kWalReserveBytes;
        walFile->pMethods->xFileControl(walFile, SQLITE_FCNTL_CHUNK_SIZE, &chunk);
        rc = walFile->pMethods->xFileControl(walFile, SQLITE_FCNTL_SIZE_HINT, &size);
        if (rc != SQLITE_OK) {
            error = path_ + "-wal: cannot take disk space for the journal: " + std::strerror(lastErrno(walFile));
            problem_ = reasonFor(rc, lastErrno(walFile), path_);
            return false;
        }
    }
    int chunk = int(kDbChunkBytes);
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    sqlite3_file* dbFile = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &dbFile);
    sqlite3_int64 want = pageCount() * pageSize() + kDbChunkBytes / 2;
    if ((rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_SIZE_HINT, &want)) != SQLITE_OK) {
        error = path_ + ": cannot take disk space for the preferences: " + std::strerror(lastErrno(dbFile));
        problem_ = reasonFor(rc, lastErrno(dbFile), path_);
        return false;
    }

    if (!hasTable_) {
        if ((rc = exec(kCreateTable)) != SQLITE_OK) return failWith(rc, "cannot create the preference table", error);
        hasTable_ = true;
        rc = sqlite3_prepare_v3(db_, kSelectAll, -1, SQLITE_PREPARE_PERSISTENT, &selectAll_, nullptr);
        if (rc != SQLITE_OK) return failWith(rc, "unusable prefs table", error);
    }
    if (!badRows_.empty()) {
        // Copied whole (types and bytes as they were) with the reason, then taken
        // out of prefs, in one transaction.
        rc = exec("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs_set_aside(key, int_value, text_value, "
                  "set_aside_at TEXT, reason TEXT)");
        sqlite3_stmt* copy = nullptr;
        sqlite3_stmt* drop = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db_,
                                    "INSERT INTO prefs_set_aside SELECT key, int_value, text_value, "
                                    "datetime('now', 'localtime'), ?2 FROM prefs WHERE rowid = ?1",
                                    -1, &copy, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE rowid = ?1", -1, &drop, nullptr);
        for (const BadRow& b : badRows_) {
            if (rc != SQLITE_OK) break;
            sqlite3_bind_int64(copy, 1, b.rowid);
            sqlite3_bind_text(copy, 2, b.message.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(drop, 1, b.rowid);
            rc = sqlite3_step(copy) == SQLITE_DONE && sqlite3_step(drop) == SQLITE_DONE ? SQLITE_OK
                                                                                         : sqlite3_errcode(db_);
            sqlite3_reset(copy);
            sqlite3_reset(drop);
        }
        sqlite3_finalize(copy);
        sqlite3_finalize(drop);
        if (rc == SQLITE_OK) rc = exec("COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
            return failWith(rc, "cannot set aside the preferences the game cannot hold", error);
        }
        badRows_.clear();
    }
    if (!upsert_) {
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) return failWith(rc, "unusable prefs table", error);
    }
    ready_ = true;
    problem_.clear();
    return true;
}

int64_t SqlitePrefStorage::pragmaInt(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}
int64_t SqlitePrefStorage::pageCount() const { return pragmaInt("PRAGMA page_count"); }
int64_t SqlitePrefStorage::pageSize() const { return pragmaInt("PRAGMA page_size"); }

int64_t SqlitePrefStorage::walReserveBytes() const {
    if (!ready_) return 0;
    sqlite3_file* walFile = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &walFile);
    sqlite3_int64 size = 0;
    if (walFile && walFile->pMethods) walFile->pMethods->xFileSize(walFile, &size);
    return size;
}

SqlitePrefStorage::~SqlitePrefStorage() { close(); }

void SqlitePrefStorage::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(selectAll_);
    upsert_ = selectAll_ = nullptr;
    // At rest the file is a plain rollback-journal database: any tool reads it
    // without creating side files, even on a disk that has filled up since. (On a
    // full disk the switch fails and the file stays a valid WAL database.)
    if (db_ && ready_) sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // A file never taken for writing (refused, left as it is, on a full disk) is
    // not checkpointed either: its WAL stays as it was found.
    if (db_ && !ready_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::map<std::string, PrefValue> SqlitePrefStorage::loadAll() { return scan(nullptr); }

std::map<std::string, PrefValue> SqlitePrefStorage::scan(std::vector<BadRow>* bad) {
    std::map<std::string, PrefValue> out;
    if (!selectAll_) return out;
    if (bad) bad->clear();
    sqlite3_reset(selectAll_);
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        // Types first: reading a value as bytes may convert it.
        int keyType = sqlite3_column_type(selectAll_, 0);
        int intType = sqlite3_column_type(selectAll_, 1);
        int textType = sqlite3_column_type(selectAll_, 2);
        auto keyBytes = static_cast<const unsigned char*>(sqlite3_column_blob(selectAll_, 0));
        int keySize = sqlite3_column_bytes(selectAll_, 0);
        std::string problem;
        if (keyType != SQLITE_TEXT) {
            problem = std::string("has ") + typeName(keyType) + " as its key; keys are text";
        } else if (intType != SQLITE_NULL && textType != SQLITE_NULL) {
            problem = "holds both an int and a text value";
        } else if (intType == SQLITE_NULL && textType == SQLITE_NULL) {
            problem = "holds no value";
        } else if (intType != SQLITE_NULL && intType != SQLITE_INTEGER) {
            problem = std::string("holds ") + typeName(intType) + " where an int belongs";
        } else if (intType != SQLITE_NULL) {
            sqlite3_int64 v = sqlite3_column_int64(selectAll_, 1);
            if (v < INT32_MIN || v > INT32_MAX)
                problem = "holds " + std::to_string(v) + ", outside the 32-bit int range -2147483648 to 2147483647";
            else
                out.emplace(std::string(reinterpret_cast<const char*>(keyBytes), size_t(keySize)), PrefValue(int32_t(v)));
        } else if (textType != SQLITE_TEXT) {
            problem = std::string("holds ") + typeName(textType) + " where text belongs";
        } else {
            auto text = reinterpret_cast<const char*>(sqlite3_column_blob(selectAll_, 2));
            int size = sqlite3_column_bytes(selectAll_, 2);
            out.emplace(std::string(reinterpret_cast<const char*>(keyBytes), size_t(keySize)),
                        PrefValue(std::string(text ? text : "", size_t(size))));
        }
        if (!problem.empty() && bad)
            bad->push_back({sqlite3_column_int64(selectAll_, 3),
                            path_ + ": preference " + quoted(keyBytes, keySize) + " " + problem});
    }
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) {
        std::string msg = path_ + ": cannot read the preferences: " + error;
        if (meansNotAStore(rc)) throw PrefFileInvalid(msg);
        throw PrefError(msg);
    }
    return out;
}

bool SqlitePrefStorage::commit(const std::map<std::string, PrefValue>& changed, std::string& error) {
    if (changed.empty()) return true;
    if (!keptAsIs_.empty()) {
        error = keptAsIs_;
        return false;
    }
    try {
        if (!prepare(error)) return false;
    } catch (const PrefError& e) {
        // The file that could not be made at start has appeared as something else.
        error = e.what();
        problem_ = "cannot use the save file";
        return false;
    }
    auto failed = [&] {
        const int rc = sqlite3_extended_errcode(db_);
        failWith(rc, "cannot save", error);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        // Some failures (a full disk) already rolled back; others leave the transaction open.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        trimWal();
        return false;
    };
    if (!roomFor(changed, error)) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    for (const auto& [key, value] : changed) {
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(upsert_, 2, *i);
            sqlite3_bind_null(upsert_, 3);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_null(upsert_, 2);
            sqlite3_bind_text(upsert_, 3, text.data(), int(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) return failed();
        sqlite3_reset(upsert_);
    }
    sqlite3_clear_bindings(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    trimWal();
    problem_.clear();
    return true;
}

// A change bigger than the journal's reserve needs disk for the journal and the
// database both. Begun without it, it would take the disk's last bytes and keep
// them: a journal cannot be emptied into a database that cannot grow, and every
// later commit would make it longer. Such a change waits for the room instead.
bool SqlitePrefStorage::roomFor(const std::map<std::string, PrefValue>& changed, std::string& error) {
    int64_t bytes = 0;
    for (const auto& [key, value] : changed) {
        const std::string* text = std::get_if<std::string>(&value);
        bytes += int64_t(key.size()) + (text ? int64_t(text->size()) : 4);
    }
    if (bytes <= kWalReserveBytes / 4) return true;
    const int64_t page = pageSize();
    if (page <= 0) return true;
    auto roundUp = [](int64_t n, int64_t unit) { return (std::max<int64_t>(n, 0) + unit - 1) / unit * unit; };
    // Overflow pages hold a little less than a page each; a few more for the tree.
    const int64_t pages = bytes / (page - 8) + 4;
    const int64_t walGrowth = roundUp(32 + pages * (page + 24) - kWalReserveBytes, kWalReserveBytes);
    sqlite3_file* dbFile = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &dbFile);
    sqlite3_int64 fileSize = 0;
    if (dbFile && dbFile->pMethods) dbFile->pMethods->xFileSize(dbFile, &fileSize);
    const int64_t spare = pragmaInt("PRAGMA freelist_count") * page + (fileSize - pageCount() * page);
    const int64_t dbGrowth = roundUp(pages * page - spare, kDbChunkBytes);
    const long long free = freeBytesNear(path_);
    if (free < 0 || free >= walGrowth + dbGrowth) return true;
    error = path_ + ": no room on the disk for a change of " + std::to_string(bytes / 1024) + " KB (" +
            std::to_string((walGrowth + dbGrowth) / 1024) + " KB needed, " + std::to_string(free / 1024) + " KB free)";
    problem_ = "disk full";
    return false;
}

// A commit longer than the reserve (or one a full disk cut short) leaves the WAL
// longer than it: once all of it is in the database, the WAL is emptied and its
// reserve taken again, so the journal keeps no more disk than it was given.
void SqlitePrefStorage::trimWal() {
    sqlite3_file* walFile = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &walFile);
    sqlite3_int64 size = 0;
    if (!walFile || !walFile->pMethods || walFile->pMethods->xFileSize(walFile, &size) != SQLITE_OK ||
        size <= kWalReserveBytes)
        return;
    if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) return;
    sqlite3_int64 reserve = kWalReserveBytes;
    // Not taken again: prepare() takes it before the next commit, or says why not.
    if (walFile->pMethods->xFileControl(walFile, SQLITE_FCNTL_SIZE_HINT, &reserve) != SQLITE_OK) ready_ = false;
}

std::string defaultPrefsPath() {
    fs::path base;
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home) throw PrefError("no home folder for the preference store; choose a file with --prefs PATH");
        base = fs::path(home) / ".local" / "share";
    }
    fs::path dir = base / "crudehaul";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw PrefError(dir.string() + ": cannot create the preference folder: " + ec.message());
    return (dir / "prefs.sqlite3").string();
}

namespace {
std::unique_ptr<PrefStore> openAndSay(const std::string& path, const PrefStorageWrap& around) {
    auto file = std::make_unique<SqlitePrefStorage>(path);
    const std::string kept = file->keptAsIs();
    std::unique_ptr<PrefStorage> storage = std::move(file);
    if (around) storage = around(std::move(storage));
    const std::string problem = storage->saveProblem();
    auto store = std::make_unique<PrefStore>(std::move(storage));
    if (!kept.empty())
        std::fprintf(stderr, "crudehaul: %s\n", kept.c_str());
    else if (!problem.empty())
        std::fprintf(stderr, "crudehaul: %s: progress cannot be saved for now (%s); playing on and trying again\n",
                     path.c_str(), problem.c_str());
    return store;
}
}  // namespace

std::unique_ptr<PrefStore> openPrefStore(const std::string& path, const PrefStorageWrap& around) {
    if (path.empty()) throw PrefError("no preference file named (an empty path)");
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up in the open below
    try {
        return openAndSay(path, around);
    } catch (const PrefFileInvalid& e) {
        std::string dest = moveAside(path);
        std::fprintf(stderr, "crudehaul: %s; moved it to %s and started a fresh preference store\n", e.what(),
                     dest.c_str());
    }
    try {
        return openAndSay(path, around);
    } catch (const PrefFileInvalid& e) {
        throw PrefError(e.what());
    }
}

}  // namespace ch
