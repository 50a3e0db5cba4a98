/*
 * Runs one component's own full-screen ad from request to display. Setting up opens a network from
 * the component's fields and registers the screen with the engine as an overlay. A request then
 * works on the shared load record, whose creative marks an ad as ready, and showing passes that
 * creative to the screen and empties the record. Per-frame updates drive both the network and the
 * screen on real time.
 */
#include "core/InterstitialProvider.h"

#include "core/AdNetwork.h"
#include "core/AdScreen.h"
#include "core/Engine.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"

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
    AdLoad load;
    std::unique_ptr<AdNetwork> network;  // after `load`, which it may point to
    std::unique_ptr<AdScreen> screen = AdNetwork::backend().fullScreen();
    bool overlay = false;
    int shown = 0;
};

InterstitialProvider::InterstitialProvider() : impl_(std::make_unique<Impl>()) {}

InterstitialProvider::~InterstitialProvider() {
    // The engine keeps a bare pointer to the screen, so it has to be taken off the list before
    // impl_ frees it. An instance that never registered skips this, and the engine may already be
    // gone.
    if (impl_->overlay)
        if (Engine* e = Engine::currentOrNull()) e->removeOverlay(impl_->screen.get());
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
    impl_->network = AdNetwork::backend().open(
        AdNetworkSettings{account, loadDelay, fillRate, static_cast<uint32_t>(seed)}, engine.config().contentDir);
    impl_->load.format = AdFormat::Interstitial;
    // With testAds on, the unit field is ignored, even when it is filled in.
    impl_->load.unit = testAds ? AdNetwork::backend().testUnit(AdFormat::Interstitial) : unit;
    engine.addOverlay(impl_->screen.get());
    impl_->overlay = true;
}

void InterstitialProvider::created() { setUp(); }

void InterstitialProvider::update() {
    const double now = Time::realtimeSinceStart();
    impl_->network->tick(now);
    impl_->screen->tick(now);
}

void InterstitialProvider::load() {
    setUp();
    // The shared idle provider has no owner and so no network; a request on it does nothing.
    if (impl_->network) impl_->network->request(impl_->load, Time::realtimeSinceStart());
}

bool InterstitialProvider::isReady() const { return impl_->load.creative.has_value(); }

void InterstitialProvider::show() {
    // While an ad is still on screen the call does nothing and the loaded creative is kept for
    // later.
    if (!impl_->load.creative || impl_->screen->showing()) return;
    impl_->screen->show(*impl_->load.creative, Time::realtimeSinceStart(), {0.0, 0.0, 6.0});
    // Each creative is shown once: isReady() turns false here until another load() brings one.
    impl_->load.creative.reset();
    ++impl_->shown;
}

int InterstitialProvider::requestCount() const { return impl_->load.requests; }
int InterstitialProvider::shownCount() const { return impl_->shown; }
bool InterstitialProvider::showing() const { return impl_->screen->showing(); }

}  // namespace ch
