#pragma once
// A renderer that counts what it would draw and holds a tier the loop may
// change, counting the changes.
#include "backends/headless/HeadlessRenderer.h"
#include "core/render/RenderQuality.h"

namespace ch::test {

class TierRenderer : public HeadlessRenderer {
public:
    TierRenderer() : HeadlessRenderer(true) {}
    std::optional<QualityTier> tier() const override { return tier_; }
    bool setTier(QualityTier t) override {
        tier_ = t;
        ++steps;
        return true;
    }
    int steps = 0;

private:
    QualityTier tier_ = QualityTier::High;
};

}  // namespace ch::test
