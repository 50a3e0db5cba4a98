#include "platform/InterstitialProvider.h"

#include "platform/Object.h"
#include "platform/Registry.h"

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
    int requests = 0, shown = 0;
};

InterstitialProvider::InterstitialProvider() : impl_(std::make_unique<Impl>()) {}
InterstitialProvider::~InterstitialProvider() = default;

InterstitialProvider& InterstitialProvider::of(const Object& o) {
    if (auto* p = o.get<InterstitialProvider>()) return *p;
    static InterstitialProvider idle;
    return idle;
}

void InterstitialProvider::created() {}
void InterstitialProvider::update() {}
void InterstitialProvider::load() { ++impl_->requests; }
bool InterstitialProvider::isReady() const { return false; }
void InterstitialProvider::show() {}
int InterstitialProvider::requestCount() const { return impl_->requests; }
int InterstitialProvider::shownCount() const { return impl_->shown; }
bool InterstitialProvider::showing() const { return false; }

}  // namespace ch
