#pragma once
// An ad network as the ad components (AdService, InterstitialProvider) use
// it: the house networks of core/ads/ in this build, a vendor's SDK on a
// phone. A network fills the game's ad loads some time after a request; the
// backend also makes the overlays that show what was filled. The rules of
// when to ask and what to show stay with the components.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/AdCreative.h"
#include "core/AdService.h"
#include "core/Backend.h"
#include "core/ui/Overlay.h"

namespace ch {

class AdScreen;

// One ad object of the caller (a banner slot, the interstitial): what it asks
// for and what it holds.
struct AdLoad {
    std::string unit;
    AdFormat format = AdFormat::Banner;
    bool pending = false;
    double dueAt = 0;
    std::optional<AdCreative> creative{};  // loaded and not yet used
    int requests = 0;
};

struct AdNetworkSettings {
    std::string account;     // empty: not set up, nothing ever loads
    float loadDelay = 1.5f;  // seconds of real time a request takes
    float fillRate = 1.0f;   // share of requests that bring a creative
    uint32_t seed = 1;       // repeatable fill and choice
};

struct BannerSlotState {
    bool visible = false;
    AdLoad load;
};

class AdNetwork {
public:
    // What the ad backend registers.
    struct Provider {
        virtual ~Provider() = default;
        // A network with these settings serving the creatives of contentDir's ads/.
        virtual std::unique_ptr<AdNetwork> open(const AdNetworkSettings& settings,
                                                const std::string& contentDir) const = 0;
        // The network's published test unit of a format.
        virtual std::string testUnit(AdFormat format) const = 0;
        // Draws the slots that are shown and filled, and takes taps on them.
        virtual std::unique_ptr<Overlay> banners(const BannerSlotState (&slots)[kBannerSlotCount]) const = 0;
        virtual std::unique_ptr<AdScreen> fullScreen() const = 0;
    };
    static Provider& backend() { return Backend<Provider>::get(); }

    virtual ~AdNetwork() = default;
    // Asks for a fresh creative for `load`; whatever it held is dropped. The
    // load must outlive the network or be cancelled.
    virtual void request(AdLoad& load, double now) = 0;
    virtual void cancel(AdLoad& load) = 0;
    // Answers the requests that have come due.
    virtual void tick(double now) = 0;
};

}  // namespace ch
