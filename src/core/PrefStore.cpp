#include "core/PrefStore.h"

#include <algorithm>
#include <cstdio>

#include "core/Engine.h"

namespace ch {

namespace {
// A failing disk is asked again at most this often (seconds of real time).
constexpr double kRetryInterval = 1.0;
// A batch that failed is tried again in batches of about this many bytes, smallest
// values first: cash and unlocks go together, a big text on its own. Well inside
// the journal space the file store takes ahead for its commits.
constexpr size_t kRetryBatchBytes = 1024;

size_t bytesOf(const std::string& key, const PrefValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    return key.size() + (text ? text->size() : sizeof(int32_t));
}
}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::unique_ptr<PrefStorage> storage) : storage_(std::move(storage)) {
    if (storage_) {
        for (auto& [key, value] : storage_->loadAll()) values_.emplace(key, std::move(value));
    }
}

PrefStore::~PrefStore() {
    // An orderly exit saves what the last frame left pending, whatever the retry clock says.
    if (storage_ && !pending_.empty()) {
        std::string error;
        if (!commitWhatFits(std::map(pending_), error)) {
            std::string keys;
            for (const std::string& k : pendingKeys()) keys += (keys.empty() ? "" : ", ") + k;
            std::fprintf(stderr, "crudehaul: %zu changed preference(s) lost at exit (%s): %s\n", pending_.size(),
                         keys.c_str(), error.c_str());
        }
    }
}

int32_t PrefStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

std::string PrefStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return {};
}

bool PrefStore::hasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

void PrefStore::setInt(const std::string& key, int32_t value) { put(key, PrefValue(value)); }

void PrefStore::setString(const std::string& key, const std::string& text) { put(key, PrefValue(text)); }

void PrefStore::put(const std::string& key, PrefValue v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Several components rewrite their keys every frame: a same value must cost nothing.
        if (it->second == v) return;  // variant equality also compares the held type
        it->second = v;
    } else {
        values_.emplace(key, v);
    }
    pending_[key] = std::move(v);
    stuck_.erase(key);  // a new value may fit where the last did not
}

void PrefStore::flush(double realNow) {
    if (pending_.empty()) return;
    if (!storage_) {
        pending_.clear();
        return;
    }
    // A clock that went backwards (a new run of the real-time counter) must not stall retries.
    if (failing_ && realNow >= lastAttempt_ && realNow - lastAttempt_ < kRetryInterval) {
        // The disk took smaller values at the last try: new changes need not wait.
        if (!tookSome_) return;
        std::map<std::string, PrefValue> fresh;
        for (const auto& [key, value] : pending_)
            if (!stuck_.count(key)) fresh.emplace(key, value);
        if (!fresh.empty()) commit(fresh);
        return;
    }
    lastAttempt_ = realNow;
    commitPending();
}

bool PrefStore::flushNow() {
    if (pending_.empty()) return true;
    if (!storage_) {
        pending_.clear();
        return true;
    }
    return commitPending();
}

std::vector<std::string> PrefStore::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : pending_) keys.push_back(key);
    return keys;
}

std::string PrefStore::unsavedReason() const {
    if (!storage_) return {};
    if (failing_ && !pending_.empty()) return failReason_.empty() ? "cannot write the save file" : failReason_;
    // Nothing waiting, but the next change could not be saved either (a read-only folder).
    return storage_->saveProblem();
}

bool PrefStore::commitPending() { return commit(pending_); }

// Commits `batch` (pending keys and their last values, a copy: what lands leaves
// pending_); true when nothing is left pending.
bool PrefStore::commit(std::map<std::string, PrefValue> batch) {
    std::string error;
    const size_t before = pending_.size();
    commitWhatFits(batch, error);
    if (pending_.empty()) {
        failing_ = false;
        failReason_.clear();
        stuck_.clear();
        tookSome_ = false;
        return true;
    }
    // What is left waits for the retry clock; if anything landed, new changes need not.
    tookSome_ = pending_.size() < before;
    stuck_.clear();
    if (tookSome_)
        for (const auto& [key, value] : pending_) stuck_.insert(key);
    if (!failing_) {
        std::string keys;
        for (const std::string& k : pendingKeys()) keys += (keys.empty() ? "" : ", ") + k;
        if (storage_->neverSaves())
            std::fprintf(stderr, "crudehaul: %zu changed preference(s) (%s) are not saved: %s\n", pending_.size(),
                         keys.c_str(), error.c_str());
        else
            std::fprintf(stderr, "crudehaul: could not save %zu changed preference(s) (%s), keeping them and retrying: %s\n",
                         pending_.size(), keys.c_str(), error.c_str());
        failing_ = true;
    }
    return false;
}

// The whole batch in one transaction or, when that fails, in batches by size,
// smallest first, until one fails (larger ones would not fit either). What lands
// leaves pending_.
bool PrefStore::commitWhatFits(const std::map<std::string, PrefValue>& batch, std::string& error) {
    auto landed = [&](const std::map<std::string, PrefValue>& part) {
        for (const auto& [key, value] : part) pending_.erase(key);
    };
    // The reason is the one the failed commit left, not what a later one that landed says.
    auto failed = [&] {
        failReason_ = storage_->saveProblem();
        return false;
    };
    if (storage_->commit(batch, error)) {
        landed(batch);
        return true;
    }
    failed();
    std::vector<std::pair<size_t, const std::pair<const std::string, PrefValue>*>> bySize;
    for (const auto& entry : batch) bySize.emplace_back(bytesOf(entry.first, entry.second), &entry);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < bySize.size();) {
        std::map<std::string, PrefValue> part;
        size_t bytes = 0;
        while (i < bySize.size() && (part.empty() || bytes + bySize[i].first <= kRetryBatchBytes)) {
            part.insert(*bySize[i].second);
            bytes += bySize[i++].first;
        }
        if (part.size() == batch.size()) return false;  // the batch that just failed
        if (!storage_->commit(part, error)) return failed();
        landed(part);
    }
    return pending_.empty();
}

PrefStore& PrefStore::current() { return Engine::current().prefs(); }

namespace Prefs {
int32_t getInt(const std::string& key) { return PrefStore::current().getInt(key); }
void setInt(const std::string& key, int32_t value) { PrefStore::current().setInt(key, value); }
std::string getString(const std::string& key) { return PrefStore::current().getString(key); }
void setString(const std::string& key, const std::string& text) { PrefStore::current().setString(key, text); }
bool hasKey(const std::string& key) { return PrefStore::current().hasKey(key); }
}  // namespace Prefs

}  // namespace ch
