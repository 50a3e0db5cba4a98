/*
 * Works as a queue of pointers to the callers' own AdLoads. A request stamps its load with a due
 * time and puts it in waiting_; tick, which must be given the same clock, takes out the loads that
 * have come due and writes the answer straight into them. An answer without a creative leaves the
 * load neither pending nor filled, so the caller has to ask again.
 */
#include "core/ads/HouseAdNetwork.h"

#include <algorithm>

namespace ch::ads {

const char* HouseAdNetwork::testUnit(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "house-test/banner";
        case AdFormat::Interstitial: return "house-test/interstitial";
        case AdFormat::Video: return "house-test/video";
    }
    return "";
}

bool HouseAdNetwork::isTestUnit(const std::string& unit) { return unit.rfind("house-test/", 0) == 0; }

HouseAdNetwork::HouseAdNetwork(NetworkSettings settings, const std::vector<AdCreative>& catalogue)
    : settings_(std::move(settings)), catalogue_(catalogue), rng_(settings_.seed) {}

void HouseAdNetwork::request(AdLoad& load, double now) {
    ++load.requests;
    load.creative.reset();
    load.pending = setUp();
    load.dueAt = now + std::max(0.0f, settings_.loadDelay);
    // A load asked for again while it waits keeps its one place and only gets the new due time; a
    // second entry would have it answered twice.
    if (load.pending && std::find(waiting_.begin(), waiting_.end(), &load) == waiting_.end())
        waiting_.push_back(&load);
}

void HouseAdNetwork::cancel(AdLoad& load) {
    load.pending = false;
    std::erase(waiting_, &load);
}

void HouseAdNetwork::tick(double now) {
    for (size_t i = 0; i < waiting_.size();) {
        AdLoad& load = *waiting_[i];
        // The small margin lets a request come due when rounding leaves the clock a hair short of
        // dueAt.
        if (now + 1e-9 < load.dueAt) {
            ++i;
            continue;
        }
        // Erasing moves the next entry into slot i, so i stays put here. `load` refers to the
        // caller's object, not to the slot, and stays valid.
        waiting_.erase(waiting_.begin() + static_cast<long>(i));
        load.pending = false;
        // One draw per answer, filled or not, so the sequence does not depend
        // on what the catalogue holds.
        const bool filled = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < settings_.fillRate;
        if (const AdCreative* c = filled ? pick(load) : nullptr) load.creative = *c;
    }
}

const AdCreative* HouseAdNetwork::pick(const AdLoad& load) {
    if (load.unit.empty()) return nullptr;
    const bool test = isTestUnit(load.unit);
    std::vector<const AdCreative*> fit;
    for (const AdCreative& c : catalogue_)
        if (c.format == load.format && c.test == test) fit.push_back(&c);
    // Must come before the draw: with nothing to choose from, size() - 1 would wrap round to a
    // huge index.
    if (fit.empty()) return nullptr;
    return fit[std::uniform_int_distribution<size_t>(0, fit.size() - 1)(rng_)];
}

}  // namespace ch::ads
