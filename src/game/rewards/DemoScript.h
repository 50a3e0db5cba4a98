#pragma once
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

// Test buttons that drive the advertising service directly.
class DemoScript : public Component {
public:
    void ShowInterstitial();
    void ShowBanner();
    void ShowBannerLarge();
    void HideBanner();
    void HideBannerLarge();
};

}  // namespace ch
