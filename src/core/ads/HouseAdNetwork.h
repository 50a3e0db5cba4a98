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

#include "core/AdNetwork.h"
#include "core/ads/AdCreative.h"

namespace ch::ads {

using ch::AdLoad;
using NetworkSettings = AdNetworkSettings;

class HouseAdNetwork : public AdNetwork {
public:
    // The network's published test units, one per format.
    static const char* testUnit(AdFormat f);
    static bool isTestUnit(const std::string& unit);

    HouseAdNetwork(NetworkSettings settings, const std::vector<AdCreative>& catalogue);

    bool setUp() const { return !settings_.account.empty(); }
    // Asks for a fresh creative for `load`; whatever it held is dropped. The
    // AdLoad must outlive the network or be cancelled.
    void request(AdLoad& load, double now) override;
    void cancel(AdLoad& load) override;
    // Answers the requests that have come due.
    void tick(double now) override;

private:
    const AdCreative* pick(const AdLoad& load);

    NetworkSettings settings_;
    const std::vector<AdCreative>& catalogue_;
    std::mt19937 rng_;
    std::vector<AdLoad*> waiting_;
};

}  // namespace ch::ads
