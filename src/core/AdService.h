#pragma once
// The one advertising service: four banner slots drawn over every scene, the
// interstitial, and the gameplay-break ad from a second (video) network.
//
// Game code calls it through the accessor, e.g.
//   AdService::current().showBanner(BannerSlot::TopRight);
// Every call returns at once, reports nothing and is harmless with no service,
// or before the service has finished starting.
//
// The service is a component on an object of the boot scene; its fields are
// the advertising settings. It moves itself to the persistent root; a second
// one arriving with a later scene removes its own object.
#include <memory>
#include <string>

#include "core/Component.h"

namespace ch {

enum class BannerSlot { TopLeft, TopRight, Smart, LargeTopRight };
constexpr int kBannerSlotCount = 4;
const char* bannerSlotName(BannerSlot slot);  // "top-left", "top-right", "smart", "large-top-right"

class AdService : public Component {
public:
    // Main network (banners and interstitials).
    std::string account;
    std::string topLeftUnit;
    std::string topRightUnit;
    std::string smartUnit;
    std::string largeTopRightUnit;
    std::string interstitialUnit;
    // Video network of the gameplay break; empty: not set up.
    std::string videoNetworkId;
    std::string videoUnit;
    bool testAds = false;      // the networks' labelled test units instead of the production ones
    float loadDelay = 1.5f;    // seconds of real time a request takes to come back
    float fillRate = 1.0f;     // share of requests that bring a creative (0..1)
    int seed = 1;              // fill and creative choice, repeatable run to run

    AdService();
    ~AdService() override;

    // The live service, or an idle one (every call does nothing) when none exists.
    static AdService& current();
    static bool exists();

    void showBanner(BannerSlot slot);
    void hideBanner(BannerSlot slot);
    // The video if one is ready, else the interstitial operation.
    void gameplayBreak();
    // Shows the loaded interstitial if any, then requests a fresh one.
    void interstitial();

    // Shown or hidden, whether or not a creative has loaded into the slot.
    bool bannerVisible(BannerSlot slot) const;
    // For tests and the test panel.
    bool bannerLoaded(BannerSlot slot) const;
    std::string bannerGame(BannerSlot slot) const;  // promoted game of the loaded banner, or empty
    bool interstitialLoaded() const;
    bool videoReady() const;
    int interstitialRequests() const;
    int interstitialsShown() const;
    int videosShown() const;
    bool fullScreenShowing() const;
    bool started() const;

    void created() override;
    void start() override;
    void update() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
