#include "core/PrefStore.h"

#include <cstdio>

#include "core/Engine.h"

namespace ch {

namespace {
// A failing disk is asked again at most this often (seconds of real time).
constexpr double kRetryInterval = 1.0;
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
        if (!storage_->commit(pending_, error)) {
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
}

void PrefStore::flush(double realNow) {
    if (pending_.empty()) return;
    if (!storage_) {
        pending_.clear();
        return;
    }
    // A clock that went backwards (a new run of the real-time counter) must not stall retries.
    if (failing_ && realNow >= lastAttempt_ && realNow - lastAttempt_ < kRetryInterval) return;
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

bool PrefStore::commitPending() {
    std::string error;
    if (storage_->commit(pending_, error)) {
        pending_.clear();
        failing_ = false;
        failReason_.clear();
        return true;
    }
    failReason_ = storage_->saveProblem();
    if (!failing_) {
        std::fprintf(stderr, "crudehaul: could not save %zu changed preference(s), keeping them and retrying: %s\n",
                     pending_.size(), error.c_str());
        failing_ = true;
    }
    return false;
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
