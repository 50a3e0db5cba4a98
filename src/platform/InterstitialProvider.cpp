#include "platform/InterstitialProvider.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/ads/AdCreativeFile.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/HouseAdNetwork.h"

namespace ch {

static const Registration<InterstitialProvider> reg("InterstitialProvider", [](auto& c) {
    c.field("account", &InterstitialProvider::account)
        .field("unit", &InterstitialProvider::unit)
        .field("testAds", &InterstitialProvider::testAds)
        .field("loadDelay", &InterstitialProvider::loadDelay)
        .field("fillRate", &InterstitialProvider::fillRate)
        .field("seed", &InterstitialProvider::seed);
});

struct InterstitialProvider::Impl {
    ads::AdLoad load;
    std::unique_ptr<ads::HouseAdNetwork> network;  // after `load`, which it may point to
    ads::FullScreenAd screen;
    bool overlay = false;
    int shown = 0;
};

InterstitialProvider::InterstitialProvider() : impl_(std::make_unique<Impl>()) {}

InterstitialProvider::~InterstitialProvider() {
    if (impl_->overlay)
        if (Engine* e = Engine::currentOrNull()) e->removeOverlay(&impl_->screen);
}

InterstitialProvider& InterstitialProvider::of(const Object& o) {
    if (auto* p = o.get<InterstitialProvider>()) return *p;
    static InterstitialProvider idle;  // never set up: never ready
    return idle;
}

// Also reached from load(): a component listed before this one on an object
// switched on later starts, and asks for an ad, before this one is created.
void InterstitialProvider::setUp() {
    if (impl_->network || !owner()) return;  // done, or the shared idle provider
    Engine& engine = Engine::current();
    const auto& catalogue = ads::adCatalogue(engine.config().contentDir + "/ads");
    impl_->network = std::make_unique<ads::HouseAdNetwork>(
        ads::NetworkSettings{account, loadDelay, fillRate, static_cast<uint32_t>(seed)}, catalogue);
    impl_->load.format = ads::AdFormat::Interstitial;
    impl_->load.unit = testAds ? ads::HouseAdNetwork::testUnit(ads::AdFormat::Interstitial) : unit;
    engine.addOverlay(&impl_->screen);
    impl_->overlay = true;
}

void InterstitialProvider::created() { setUp(); }

void InterstitialProvider::update() {
    const double now = Time::realtimeSinceStart();
    impl_->network->tick(now);
    impl_->screen.tick(now);
}

void InterstitialProvider::load() {
    setUp();
    if (impl_->network) impl_->network->request(impl_->load, Time::realtimeSinceStart());
}

bool InterstitialProvider::isReady() const { return impl_->load.creative.has_value(); }

void InterstitialProvider::show() {
    if (!impl_->load.creative || impl_->screen.showing()) return;
    impl_->screen.show(*impl_->load.creative, Time::realtimeSinceStart(), {0.0, 0.0, 6.0});
    impl_->load.creative.reset();
    ++impl_->shown;
}

int InterstitialProvider::requestCount() const { return impl_->load.requests; }
int InterstitialProvider::shownCount() const { return impl_->shown; }
bool InterstitialProvider::showing() const { return impl_->screen.showing(); }

}  // namespace ch
