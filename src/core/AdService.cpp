/*
 * Runs the game's advertising as one persistent component: four banner slots, an interstitial and
 * a video, the video on a network of its own. created() claims the single global place and opens
 * both networks, start() sends the first requests and adds the overlays to the engine, and
 * update() then drives networks and screen by real time. The networks fill the AdLoad objects kept
 * in Impl, and the rest of the code reads those to decide what can be shown. Until start() has
 * run, calls to show, hide or break for an ad do nothing.
 */
#include "core/AdService.h"

#include "core/AdNetwork.h"
#include "core/AdScreen.h"
#include "core/Engine.h"
#include "core/Registry.h"
#include "core/ScenarioHooks.h"
#include "core/Time.h"

namespace ch {

static const Registration<AdService> reg("AdService", [](auto& c) {
    c.field("account", &AdService::account)
        .field("topLeftUnit", &AdService::topLeftUnit)
        .field("topRightUnit", &AdService::topRightUnit)
        .field("smartUnit", &AdService::smartUnit)
        .field("largeTopRightUnit", &AdService::largeTopRightUnit)
        .field("interstitialUnit", &AdService::interstitialUnit)
        .field("videoNetworkId", &AdService::videoNetworkId)
        .field("videoUnit", &AdService::videoUnit)
        .field("testAds", &AdService::testAds)
        .field("loadDelay", &AdService::loadDelay)
        .field("fillRate", &AdService::fillRate)
        .field("seed", &AdService::seed);
});

// adBannerVisible() compares a scenario's slot word with these strings, so changing one changes
// what scenarios must write.
const char* bannerSlotName(BannerSlot slot) {
    switch (slot) {
        case BannerSlot::TopLeft: return "top-left";
        case BannerSlot::TopRight: return "top-right";
        case BannerSlot::Smart: return "smart";
        case BannerSlot::LargeTopRight: return "large-top-right";
    }
    return "?";
}

namespace {

AdService* g_service = nullptr;

// In the order length, closeAfter, autoClose: the interstitial can be closed at once and goes by
// itself after 6 seconds. The video runs 8 seconds, can be closed after 5 and goes at 10, two
// seconds after its end.
const FullScreenTiming kInterstitialTiming{0.0, 0.0, 6.0};
const FullScreenTiming kVideoTiming{8.0, 5.0, 10.0};

}  // namespace

struct AdService::Impl {
    BannerSlotState slots[kBannerSlotCount];
    AdLoad interstitial;
    AdLoad video;
    // After the ad objects: a network keeps pointers to the ones it is loading.
    std::unique_ptr<AdNetwork> main, videos;
    // Takes the slot array by reference, so the slots have to be declared above it. Making an Impl
    // needs the ad backend, even for the idle service.
    std::unique_ptr<Overlay> banners = AdNetwork::backend().banners(slots);
    std::unique_ptr<AdScreen> screen = AdNetwork::backend().fullScreen();
    bool removed = false;
    bool started = false;
    bool overlays = false;
    int interstitialsShown = 0, videosShown = 0;
};

AdService::AdService() : impl_(std::make_unique<Impl>()) {}

AdService::~AdService() {
    if (g_service == this) g_service = nullptr;
    // The engine was given plain pointers to overlays that impl_ owns, so they are taken out
    // before impl_ frees them. The flag is set only in start(); a service that never got there has
    // nothing to remove. The engine itself may already be gone.
    if (impl_->overlays)
        if (Engine* e = Engine::currentOrNull()) {
            e->removeOverlay(impl_->banners.get());
            e->removeOverlay(impl_->screen.get());
        }
}

AdService& AdService::current() {
    if (g_service) return *g_service;
    static AdService idle;  // never started: every call does nothing
    return idle;
}

bool AdService::exists() { return g_service != nullptr; }

void AdService::created() {
    // The first service stays and a later one destroys its own object. The removed flag makes
    // start() return early, so a duplicate requests nothing and adds no overlays.
    if (g_service && g_service != this) {
        impl_->removed = true;
        object().destroy();
        return;
    }
    g_service = this;
    Engine& engine = Engine::current();
    engine.makePersistent(object());
    const std::string& content = engine.config().contentDir;
    const auto s = static_cast<uint32_t>(seed);
    // The settings are copied from the fields here, so later changes to account, loadDelay,
    // fillRate or seed do not reach an open network. The second network gets the next seed, so
    // that the two do not draw the same sequence; being unsigned, it wraps to 0 after the largest
    // value.
    impl_->main = AdNetwork::backend().open(AdNetworkSettings{account, loadDelay, fillRate, s}, content);
    impl_->videos = AdNetwork::backend().open(AdNetworkSettings{videoNetworkId, loadDelay, fillRate, s + 1}, content);
}

void AdService::start() {
    if (impl_->removed) return;
    const double now = Time::realtimeSinceStart();
    const AdNetwork::Provider& ads = AdNetwork::backend();
    // Must follow the numeric order of BannerSlot, because showBanner() and the queries index the
    // same slots by int(slot).
    const std::string* units[kBannerSlotCount] = {&topLeftUnit, &topRightUnit, &smartUnit, &largeTopRightUnit};
    for (int i = 0; i < kBannerSlotCount; ++i) {
        BannerSlotState& slot = impl_->slots[i];
        slot.load.unit = testAds ? ads.testUnit(AdFormat::Banner) : *units[i];
        slot.load.format = AdFormat::Banner;
        impl_->main->request(slot.load, now);
        slot.visible = false;
    }
    impl_->interstitial.unit = testAds ? ads.testUnit(AdFormat::Interstitial) : interstitialUnit;
    impl_->interstitial.format = AdFormat::Interstitial;
    impl_->main->request(impl_->interstitial, now);
    impl_->video.unit = testAds ? ads.testUnit(AdFormat::Video) : videoUnit;
    impl_->video.format = AdFormat::Video;
    impl_->videos->request(impl_->video, now);
    Engine::current().addOverlay(impl_->banners.get());
    Engine::current().addOverlay(impl_->screen.get());
    impl_->overlays = true;
    impl_->started = true;

    // Has to come after started is set, since showBanner() ignores calls before that. The other
    // two slots load as well but stay hidden until asked for.
    showBanner(BannerSlot::TopLeft);
    showBanner(BannerSlot::TopRight);
}

void AdService::update() {
    const double now = Time::realtimeSinceStart();
    impl_->main->tick(now);
    impl_->videos->tick(now);
    impl_->screen->tick(now);
}

void AdService::showBanner(BannerSlot slot) {
    // Changes visibility only; loading goes on regardless, and a visible slot with no creative
    // draws nothing.
    if (impl_->started) impl_->slots[int(slot)].visible = true;
}

void AdService::hideBanner(BannerSlot slot) {
    if (impl_->started) impl_->slots[int(slot)].visible = false;
}

// A loaded video goes before the interstitial. If the screen is busy while a video is ready, the
// break passes with no new request and the video is kept; with no video ready the break falls to
// interstitial().
void AdService::gameplayBreak() {
    if (!impl_->started) return;
    if (impl_->video.creative) {
        // One full-screen ad at a time; a ready video waits for the next break.
        if (impl_->screen->showing()) return;
        const double now = Time::realtimeSinceStart();
        impl_->screen->show(*impl_->video.creative, now, kVideoTiming);
        ++impl_->videosShown;
        // Comes after show(), because request() drops the creative that was just passed to it.
        impl_->videos->request(impl_->video, now);  // the video network reloads on its own
        return;
    }
    interstitial();
}

void AdService::interstitial() {
    if (!impl_->started) return;
    const double now = Time::realtimeSinceStart();
    if (impl_->interstitial.creative && !impl_->screen->showing()) {
        impl_->screen->show(*impl_->interstitial.creative, now, kInterstitialTiming);
        ++impl_->interstitialsShown;
    }
    // Asked for whether or not something was shown, so a call that finds nothing loaded still
    // starts a load for a later one.
    impl_->main->request(impl_->interstitial, now);
}

bool AdService::bannerVisible(BannerSlot slot) const { return impl_->slots[int(slot)].visible; }
bool AdService::bannerLoaded(BannerSlot slot) const { return impl_->slots[int(slot)].load.creative.has_value(); }
std::string AdService::bannerGame(BannerSlot slot) const {
    const auto& c = impl_->slots[int(slot)].load.creative;
    // Empty when nothing is loaded in the slot.
    return c ? c->game : std::string();
}
bool AdService::interstitialLoaded() const { return impl_->interstitial.creative.has_value(); }
bool AdService::videoReady() const { return impl_->video.creative.has_value(); }
int AdService::interstitialRequests() const { return impl_->interstitial.requests; }
int AdService::interstitialsShown() const { return impl_->interstitialsShown; }
int AdService::videosShown() const { return impl_->videosShown; }
bool AdService::fullScreenShowing() const { return impl_->screen->showing(); }
bool AdService::started() const { return impl_->started; }

// The scenario line `expect banner SLOT visible|hidden`.
bool adBannerVisible(const std::string& slot, bool& visible, std::string& error) {
    // Checks g_service rather than calling current(), whose idle service would report every slot
    // as hidden instead of giving an error. On failure `visible` is left as it was.
    if (!g_service) {
        error = "no advertising service is running (the boot scene carries the AdService object)";
        return false;
    }
    for (int i = 0; i < kBannerSlotCount; ++i)
        if (slot == bannerSlotName(BannerSlot(i))) {
            visible = g_service->bannerVisible(BannerSlot(i));
            return true;
        }
    error = "unknown banner slot '" + slot + "'";
    return false;
}

}  // namespace ch
