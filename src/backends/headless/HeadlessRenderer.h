#pragma once
// Walks and batches the frame exactly as the GL renderer does and counts the
// draw calls and triangles it would cost; draws no pixels.
#include "backends/headless/Layer.h"

#include "core/Renderer.h"
#include "core/render/ParticlePass.h"
#include "core/render/RenderBatcher.h"

namespace ch {

class HeadlessRenderer : public Renderer {
public:
    // `counting`: gather batches and count what GL would draw (--stats,
    // tests); otherwise the engine skips drawing altogether.
    explicit HeadlessRenderer(bool counting = false) : counting_(counting) {}
    bool drawsPictures() const override { return counting_; }
    void render(const RenderInput& in) override;
    RenderStats stats() const override { return stats_; }
    bool screenshot(const std::string& file, std::string& error) override;
    const RenderBatcher& batcher() const { return batcher_; }

private:
    RenderBatcher batcher_;
    ParticlePass particles_;
    RenderStats stats_;
    bool counting_;
};

}  // namespace ch
