#pragma once
// A play session's preference writes and the checks on what the store and the
// file then hold, shared by the tests that put the store under faults.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "backends/sqlite/SqlitePrefStorage.h"

namespace ch::test {

// Runs SQL on a file as a database tool would; the rows as "a|b" lines. (A file
// left in WAL mode would make the tool create a -shm, which a full disk refuses.)
inline std::vector<std::string> query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"(cannot open)"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out.push_back(sqlite3_errmsg(db));
    int rc;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row += (i ? "|" : "") + std::string(t ? t : "NULL");
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

using Model = std::map<std::string, PrefValue>;

// One frame of play: cash, ownership, unlocks, truck choice, claim time, switches.
inline void playFrame(PrefStore& store, Model& model, int frame) {
    auto setInt = [&](const std::string& k, int32_t v) {
        store.setInt(k, v);
        model[k] = v;
    };
    setInt("P", 100 + frame * 7);
    if (frame % 5 == 0) setInt("Lock" + std::to_string(2 + frame / 5 % 9), 1);
    if (frame % 7 == 0) setInt("PURCH" + std::to_string(2 + frame / 7 % 2), 1);
    setInt("1CH", frame % 3 == 0);
    setInt("2CH", frame % 3 == 1);
    setInt("3CH", frame % 3 == 2);
    if (frame % 4 == 0) {
        const std::string h = "2026-12-25T10:" + std::to_string(10 + frame % 50) + ":0" + std::to_string(frame % 10);
        store.setString("H", h);
        model["H"] = h;
    }
    setInt("S", frame % 2);
}

inline void expectHolds(const PrefStore& store, const Model& model) {
    for (const auto& [key, value] : model) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            EXPECT_EQ(store.getInt(key), *i) << key;
        else
            EXPECT_EQ(store.getString(key), std::get<std::string>(value)) << key;
    }
}

// Counts values of `model` the reopened file does not hold as written.
inline int lostOnDisk(const std::string& path, const Model& model) {
    auto store = openPrefStore(path);
    int lost = 0;
    for (const auto& [key, value] : model) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            lost += store->getInt(key) != *i;
        else
            lost += store->getString(key) != std::get<std::string>(value);
    }
    return lost;
}

}  // namespace ch::test
