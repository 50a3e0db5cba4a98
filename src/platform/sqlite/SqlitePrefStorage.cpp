/*
 * Keeps preferences in one SQLite table and recovers when the file on disk turns out to be
 * something else. The constructor vets the file step by step, then prepares the two statements
 * that loadAll() and commit() reuse over the same connection. A file found invalid while opening
 * raises PrefFileInvalid, which openPrefStore() answers by moving it aside and constructing once
 * more; other trouble raises a plain PrefError and leaves the file in place. commit() reports
 * failure through its result and error string instead of throwing.
 */
#include "platform/sqlite/SqlitePrefStorage.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace ch {

namespace fs = std::filesystem;

namespace {

// IS NULL yields 0 or 1, so the <> in the CHECK demands that exactly one of the two value columns
// is set.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "int_value INTEGER, "
    "text_value TEXT, "
    "CHECK ((int_value IS NULL) <> (text_value IS NULL)))";
// An update overwrites both value columns, so a preference that changes from int to text loses its
// old int and still meets the CHECK.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kSelectAll = "SELECT key, int_value, text_value FROM prefs";

// A one-line, printable rendering of a key that came from a hand-edited file.
std::string quoted(const unsigned char* bytes, int size) {
    std::string out = "\"";
    for (int i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            // A newline becomes \x0a, which keeps the message on one line. Bytes from 0x80 up pass
            // through unchanged, so UTF-8 keys stay readable.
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
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool exists(const std::string& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as taking the name.
    return fs::exists(fs::symlink_status(p, ec));
}

// Empty (a fresh store), missing, or starting with SQLite's magic header.
bool looksLikeSqlite(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // missing or unreadable: SQLite creates it or says why not
    char magic[16] = {};
    size_t n = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    // The literal has 15 characters and its closing NUL is the 16th byte compared. A file of 1 to
    // 15 bytes is refused.
    return n == 0 || (n == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0);
}

// The companions SQLite keeps next to a database file; they travel with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames the file and its companions to PATH.corrupt-STAMP[-N]; returns the new name.
std::string moveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string dest = base;
    // rename() silently replaces an existing file, so a free name is sought first. Two moves
    // within the same second give STAMP and then STAMP-2.
    for (int n = 2; exists(dest) || exists(dest + "-wal") || exists(dest + "-shm"); ++n)
        dest = base + "-" + std::to_string(n);
    std::error_code ec;
    // The main file goes first: if it cannot be moved, the throw comes before any companion has
    // been separated from it.
    fs::rename(path, dest, ec);
    if (ec) throw PrefError(path + ": not a valid preference store and could not be moved aside: " + ec.message());
    for (const char* suffix : kCompanions) {
        if (exists(path + suffix)) fs::rename(path + suffix, dest + suffix, ec);
    }
    return dest;
}

}  // namespace

SqlitePrefStorage::SqlitePrefStorage(const std::string& path) : path_(path) {
    // Always throws, so the code after a call to it runs only on success. The result code picks
    // the exception type, and with it whether openPrefStore() moves the file aside.
    auto fail = [&](int rc, const std::string& what) {
        std::string msg = path_ + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        if (meansNotAStore(rc)) throw PrefFileInvalid(msg);
        throw PrefError(msg);
    };
    auto exec = [&](const char* sql, const char* what) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc, what);
    };
    // A constructor that throws never gets its destructor run, so the catch below must release the
    // handle. sqlite3_open_v2 can leave one in db_ even when it fails.
    try {
        // A file that does not even start like an SQLite database is refused before
        // SQLite opens it: opening would already touch a -wal file lying next to it.
        if (!looksLikeSqlite(path_)) throw PrefFileInvalid(path_ + ": not an SQLite database");
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) fail(rc, "cannot open the preference store");
        sqlite3_extended_result_codes(db_, 1);
        // Another copy of the game holding the write lock delays a frame a little, not forever.
        sqlite3_busy_timeout(db_, 100);

        // This setting belongs to the connection and is not stored in the file, so every open has
        // to repeat it.
        exec("PRAGMA synchronous=FULL", "cannot set up the preference store");

        // Everything is checked before anything is written, so a file that is moved
        // aside keeps exactly the bytes it had. The first read shows up garbage.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc != SQLITE_OK) fail(rc, "not a preference store");
        rc = sqlite3_step(st);
        // The text belongs to the statement and dies with sqlite3_finalize, hence the copy.
        std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) fail(rc, "not a preference store");
        // A sound database yields the single row "ok"; otherwise the rows describe problems, and
        // the first one is enough for the message.
        if (verdict != "ok") {
            for (char& c : verdict) if (c == '\n') c = ' ';
            if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
            throw PrefFileInvalid(path_ + ": damaged database: " + verdict);
        }

        // Views, indexes and triggers count too, so zero means an empty database that may be given
        // our table. SQLite's own entries, such as the automatic index behind the text primary
        // key, are filtered out.
        int objects = 0;
        bool hasPrefs = false;
        rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1,
                                &st, nullptr);
        if (rc != SQLITE_OK) fail(rc, "cannot read the schema");
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++objects;
            auto type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (type && name && std::string(type) == "table" && std::string(name) == "prefs") hasPrefs = true;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(rc, "cannot read the schema");

        if (objects > 0 && !hasPrefs) {
            throw PrefFileInvalid(path_ + ": an SQLite database without a prefs table");
        } else if (hasPrefs) {
            // Exactly our three columns, keyed by name; anything else would fail on every commit.
            rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &st, nullptr);
            if (rc != SQLITE_OK) fail(rc, "cannot read the schema");
            // Builds a signature in declaration order. pk is the column's 1-based place in the
            // primary key, or 0 outside it, so a table with the same names but no key on "key"
            // gives "key:0 " and is refused.
            std::string columns;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                columns += std::string(name ? name : "") + ":" + std::to_string(sqlite3_column_int(st, 1)) + " ";
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) fail(rc, "cannot read the schema");
            if (columns != "key:1 int_value:0 text_value:0 ")
                throw PrefFileInvalid(path_ + ": the prefs table has other columns than key, int_value, text_value");
        }

        // WAL mode is recorded in the database file itself, which makes this the first write and
        // the reason it waits until the checks have passed.
        exec("PRAGMA journal_mode=WAL", "cannot set up the preference store");
        if (objects == 0) exec(kCreateTable, "cannot create the preference table");

        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc != SQLITE_OK) throw PrefFileInvalid(path_ + ": unusable prefs table: " + sqlite3_errmsg(db_));
        rc = sqlite3_prepare_v3(db_, kSelectAll, -1, SQLITE_PREPARE_PERSISTENT, &selectAll_, nullptr);
        if (rc != SQLITE_OK) throw PrefFileInvalid(path_ + ": unusable prefs table: " + sqlite3_errmsg(db_));
    } catch (...) {
        close();
        throw;
    }
}

SqlitePrefStorage::~SqlitePrefStorage() { close(); }

// Statements go before the connection, because sqlite3_close refuses while any are left.
// Finalizing a null statement does nothing, so this also works after a half-finished open.
void SqlitePrefStorage::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(selectAll_);
    upsert_ = selectAll_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::map<std::string, PrefValue> SqlitePrefStorage::loadAll() {
    std::map<std::string, PrefValue> out;
    sqlite3_reset(selectAll_);
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        // Types first: reading a value as bytes may convert it.
        int keyType = sqlite3_column_type(selectAll_, 0);
        int intType = sqlite3_column_type(selectAll_, 1);
        int textType = sqlite3_column_type(selectAll_, 2);
        auto keyBytes = static_cast<const unsigned char*>(sqlite3_column_blob(selectAll_, 0));
        int keySize = sqlite3_column_bytes(selectAll_, 0);
        std::string where = path_ + ": preference " + quoted(keyBytes, keySize);
        // Resets the statement before throwing, so that the abandoned read does not stay open on
        // the connection.
        auto bad = [&](const std::string& what) {
            sqlite3_reset(selectAll_);
            throw PrefError(where + " " + what);
        };
        if (keyType != SQLITE_TEXT) bad(std::string("has ") + typeName(keyType) + " as its key; keys are text");
        std::string key(reinterpret_cast<const char*>(keyBytes), size_t(keySize));
        // The opening checks compare only column names and key, so a hand-made table may lack the
        // CHECK and hold such rows.
        if (intType != SQLITE_NULL && textType != SQLITE_NULL) bad("holds both an int and a text value");
        if (intType == SQLITE_NULL && textType == SQLITE_NULL) bad("holds no value");
        if (intType != SQLITE_NULL) {
            if (intType != SQLITE_INTEGER) bad(std::string("holds ") + typeName(intType) + " where an int belongs");
            sqlite3_int64 v = sqlite3_column_int64(selectAll_, 1);
            // SQLite integers have 64 bits: 2147483648 would turn into another number in the cast
            // below, so it is reported instead.
            if (v < INT32_MIN || v > INT32_MAX)
                bad("holds " + std::to_string(v) + ", outside the 32-bit int range -2147483648 to 2147483647");
            out.emplace(std::move(key), PrefValue(int32_t(v)));
        } else {
            if (textType != SQLITE_TEXT) bad(std::string("holds ") + typeName(textType) + " where text belongs");
            auto text = reinterpret_cast<const char*>(sqlite3_column_blob(selectAll_, 2));
            int size = sqlite3_column_bytes(selectAll_, 2);
            // The explicit length keeps NUL bytes inside the text. For empty text SQLite hands
            // back a null pointer, which "" replaces.
            out.emplace(std::move(key), PrefValue(std::string(text ? text : "", size_t(size))));
        }
    }
    // Copied before the reset, since later SQLite calls may overwrite the connection's message.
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
    // Nothing to save counts as success and takes no lock.
    if (changed.empty()) return true;
    auto failed = [&] {
        // The message is taken first, because the rollback below would replace it.
        error = path_ + ": " + sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        // Some failures (a full disk) already rolled back; others leave the transaction open.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a competing writer is met here, after at most
    // the busy timeout, and not halfway through the rows.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    for (const auto& [key, value] : changed) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying. The map outlives the loop,
        // and both ways out clear the bindings, so no pointer into it remains.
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
        // A statement must be reset before it can be bound again. Reset keeps old bindings, which
        // is why each round binds null to the unused value column.
        sqlite3_reset(upsert_);
    }
    sqlite3_clear_bindings(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return true;
}

std::string defaultPrefsPath() {
    fs::path base;
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // Without HOME, the user database supplies the folder.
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

std::unique_ptr<PrefStore> openPrefStore(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up in the open below
    try {
        return std::make_unique<PrefStore>(std::make_unique<SqlitePrefStorage>(path));
    } catch (const PrefFileInvalid& e) {
        // The failed constructor has already closed its connection, so the file is no longer in
        // use here when it is renamed.
        std::string dest = moveAside(path);
        std::fprintf(stderr, "crudehaul: %s; moved it to %s and started a fresh preference store\n", e.what(),
                     dest.c_str());
    }
    try {
        return std::make_unique<PrefStore>(std::make_unique<SqlitePrefStorage>(path));
    } catch (const PrefFileInvalid& e) {
        // There is only one retry. A second invalid file becomes a plain PrefError, so callers
        // need not handle the invalid case separately.
        throw PrefError(e.what());
    }
}

}  // namespace ch
