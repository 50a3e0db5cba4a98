#pragma once
// A house ad network: serves our own cross-promotion creatives. A request is
// answered `loadDelay` seconds of real time later, and brings a creative for
// `fillRate` of the requests (seeded, so a run repeats exactly). Nothing
// happens on a network without an account, and a unit it does not know
// (empty) is never filled. Test units get only the labelled test creatives.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdCreative.h"

namespace ch::ads {

// One ad object of the caller (a banner slot, the interstitial): what it asks
// for and what it holds.
struct AdLoad {
    std::string unit;
    AdFormat format = AdFormat::Banner;
    bool pending = false;
    double dueAt = 0;
    std::optional<AdCreative> creative;  // loaded and not yet used
    int requests = 0;
};

struct NetworkSettings {
    std::string account;
    float loadDelay = 1.5f;
    float fillRate = 1.0f;
    uint32_t seed = 1;
};

class HouseAdNetwork {
public:
    // The network's published test units, one per format.
    static const char* testUnit(AdFormat f);
    static bool isTestUnit(const std::string& unit);

    HouseAdNetwork(NetworkSettings settings, const std::vector<AdCreative>& catalogue);

    bool setUp() const { return !settings_.account.empty(); }
    // Asks for a fresh creative for `load`; whatever it held is dropped. The
    // AdLoad must outlive the network or be cancelled.
    void request(AdLoad& load, double now);
    void cancel(AdLoad& load);
    // Answers the requests that have come due.
    void tick(double now);

private:
    const AdCreative* pick(const AdLoad& load);

    NetworkSettings settings_;
    const std::vector<AdCreative>& catalogue_;
    std::mt19937 rng_;
    std::vector<AdLoad*> waiting_;
};

}  // namespace ch::ads
