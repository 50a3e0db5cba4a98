// The ad backend of this build: our own house networks, drawn by the game.
#include "core/AdNetwork.h"
#include "core/ads/AdCreativeFile.h"
#include "core/ads/BannerOverlay.h"
#include "core/ads/FullScreenAd.h"
#include "core/ads/HouseAdNetwork.h"

namespace ch::ads {

namespace {

class HouseAdProvider : public AdNetwork::Provider {
public:
    std::unique_ptr<AdNetwork> open(const AdNetworkSettings& settings, const std::string& contentDir) const override {
        // The network keeps a reference to the catalogue, not a copy, so what adCatalogue returns
        // has to outlive the network.
        return std::make_unique<HouseAdNetwork>(settings, adCatalogue(contentDir + "/ads"));
    }
    std::string testUnit(AdFormat format) const override { return HouseAdNetwork::testUnit(format); }
    // Taking the slots as a reference to an array makes the compiler hold callers to exactly
    // kBannerSlotCount of them.
    std::unique_ptr<Overlay> banners(const BannerSlotState (&slots)[kBannerSlotCount]) const override {
        return std::make_unique<BannerOverlay>(slots);
    }
    std::unique_ptr<AdScreen> fullScreen() const override { return std::make_unique<FullScreenAd>(); }
};

AdNetwork::Provider& house() {
    static HouseAdProvider provider;
    return provider;
}

// Hands over the function, not the object: the provider is built when house() is first called.
const Backend<AdNetwork::Provider>::Registration reg(&house);

}  // namespace

}  // namespace ch::ads
