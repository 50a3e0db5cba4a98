#pragma once
// The persistent preference store: 32-bit signed ints and texts by key.
// Reads come from memory; changed keys are committed once per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ch {

using PrefValue = std::variant<int32_t, std::string>;

// Where the store keeps its data (SQLite in the game, memory in some tests).
class PrefStorage {
public:
    virtual ~PrefStorage() = default;
    // Every stored key, or throws PrefError with a one-line message.
    virtual std::map<std::string, PrefValue> loadAll() = 0;
    // Writes the changed keys in one transaction; false with `error` set if it failed
    // (nothing of the batch is then on disk). The store tries a failed batch again
    // in smaller ones, so one value the disk has no room for holds back no other.
    virtual bool commit(const std::map<std::string, PrefValue>& changed, std::string& error) = 0;
    // Why changes cannot be saved at the moment, in a few words a player
    // understands ("disk full"); empty while they can.
    virtual std::string saveProblem() const { return {}; }
    // True when no change will ever be saved (a file left as it is because a
    // newer version wrote it): nothing is retried in vain.
    virtual bool neverSaves() const { return false; }
};

struct PrefError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PrefStore {
public:
    explicit PrefStore(std::unique_ptr<PrefStorage> storage);  // loads everything
    PrefStore();  // memory only, chosen explicitly (tests, benchmarks)
    ~PrefStore();

    int32_t getInt(const std::string& key) const;       // 0 when absent
    void setInt(const std::string& key, int32_t value);
    std::string getString(const std::string& key) const;  // empty when absent
    void setString(const std::string& key, const std::string& text);
    bool hasKey(const std::string& key) const;

    // End of frame: commits changed keys in one transaction. A failed commit is
    // tried again at once in batches by size, smallest values first; what still
    // fails stays pending, is said once, and is retried at most once a second,
    // while later changes are saved on their own frame as long as the disk takes
    // them.
    void flush(double realNow);
    // Commits what is pending now, whatever the retry clock says (quitting);
    // true when nothing is left unsaved.
    bool flushNow();
    bool hasPending() const { return !pending_.empty(); }
    // Changed keys not yet on disk, in key order.
    std::vector<std::string> pendingKeys() const;
    // Why progress is not being saved ("disk full"), for the on-screen notice;
    // empty while everything written is on disk or can be.
    std::string unsavedReason() const;

    // The running game's store; asking with no game running is a programming error.
    static PrefStore& current();

private:
    void put(const std::string& key, PrefValue v);
    bool commitPending();
    bool commit(std::map<std::string, PrefValue> batch);
    bool commitWhatFits(const std::map<std::string, PrefValue>& batch, std::string& error);
    std::unique_ptr<PrefStorage> storage_;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::map<std::string, PrefValue> pending_;
    double lastAttempt_ = -1e9;
    bool failing_ = false;
    std::string failReason_;  // the storage's reason at the last failed commit
    bool tookSome_ = false;        // the last failed try saved some of its keys
    std::set<std::string> stuck_;  // the keys it left: retried on the clock
};

// Component-side shorthand for the current store.
namespace Prefs {
int32_t getInt(const std::string& key);
void setInt(const std::string& key, int32_t value);
std::string getString(const std::string& key);
void setString(const std::string& key, const std::string& text);
bool hasKey(const std::string& key);
}  // namespace Prefs

}  // namespace ch
