#pragma once
// The bonus panel's own full-screen ad source, independent of AdService: a
// component on the panel's object with its own house network and settings.
// Request, ask whether one is ready, show it. One that is not set up (no unit,
// or no provider on the object at all) is never ready.
#include <memory>
#include <string>

#include "core/Component.h"

namespace ch {

class Object;

class InterstitialProvider : public Component {
public:
    std::string account;      // network account; empty: not set up
    std::string unit;         // production ad unit
    bool testAds = false;     // serve the network's labelled test creatives instead
    float loadDelay = 2.0f;   // seconds of real time a request takes
    float fillRate = 1.0f;    // share of requests that bring a creative (0..1)
    int seed = 1;             // fill and creative choice, repeatable run to run

    InterstitialProvider();
    ~InterstitialProvider() override;

    // The provider on `o`, or a shared one that is not set up.
    static InterstitialProvider& of(const Object& o);

    void load();
    bool isReady() const;
    void show();

    // For tests: requests made and ads shown since creation.
    int requestCount() const;
    int shownCount() const;
    bool showing() const;

    void created() override;
    void update() override;

private:
    void setUp();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
