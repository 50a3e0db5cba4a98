#pragma once
// The OpenGL ES 3.0 / GL 3.3 renderer: gradient sky with clouds, the scene's
// batches as instanced draws lit by the sun (with a shadow map following the
// camera) and ambient light, with distance fog,
// then the UI canvas and the overlays as rounded, textured quads. What it
// spends follows the quality tier (RenderQuality): the frame is drawn
// straight into the window, or multisampled and resolved into it where the
// tier and the GPU make samples cheap; the low tier draws the scene into a
// smaller target stretched over the window, with the UI drawn over it at the
// window's own size. screenshot() draws the last frame
// again into a target of its own.
// Needs a current context whose entry points gl::load() has loaded.
#include "backends/gl/Layer.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Renderer.h"
#include "core/render/RenderBatcher.h"

namespace ch {

struct GpuGeometry;
struct GpuStream;

class GlRenderer : public Renderer {
public:
    ~GlRenderer() override;
    // nullptr with a one-line reason if the shaders or targets cannot be made.
    static std::unique_ptr<GlRenderer> create(std::string& error);

    void render(const RenderInput& in) override;
    RenderStats stats() const override { return stats_; }
    bool screenshot(const std::string& file, std::string& error) override;
    std::optional<QualityTier> tier() const override;
    bool setTier(QualityTier tier) override;

    bool gles() const { return gles_; }
    const RenderQuality& quality() const;
    const std::string& driver() const { return driver_; }
    // Why the frame targets at the current size cannot be drawn into (empty
    // when they can). While set, render() draws nothing rather than drawing
    // into an incomplete target; the next size tries again.
    const std::string& targetError() const { return targetError_; }

private:
    GlRenderer() = default;
    struct Impl;
    bool init(std::string& error);
    void applyQuality(QualityTier tier);
    void makeShadowMap(int size);
    void fitShadows(glm::ivec2 window);
    bool buildScenePrograms(int upTo, std::string& error);
    bool ensureTargets(glm::ivec2 size);
    void makeSceneTarget();
    void dropSceneTarget();
    void drawFrame(const RenderInput& in);
    void resolve();
    void syncScene();
    void syncStream(GpuStream& s, const GpuGeometry& geom, const RenderGroup& src,
                    const std::vector<uint32_t>& picks, bool changed);
    void drawShadows();
    void drawScene();
    void drawSky();
    void drawUi(const RenderInput& in);
    unsigned textureFor(uint32_t handle);

    std::unique_ptr<Impl> impl_;
    RenderBatcher batcher_;
    RenderStats stats_;
    bool gles_ = true;
    std::string driver_;
    glm::ivec2 size_{0, 0};
    std::string targetError_;
    bool haveFrame_ = false;
    RenderInput last_;
};

// The renderer the desktop front end uses (a GlRenderer), or nullptr with a reason.
std::unique_ptr<Renderer> createGlRenderer(std::string& error);

}  // namespace ch
