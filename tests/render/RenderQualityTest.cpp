// Quality tiers: picked from the GL renderer's name, and what each spends.
#include <gtest/gtest.h>

#include "core/render/RenderQuality.h"

using namespace ch;

namespace {

TEST(RenderQuality, TheRendererNameSaysWhatKindOfGpuItIs) {
    const std::pair<const char*, GpuKind> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", GpuKind::Software},
        {"softpipe", GpuKind::Software},
        {"Software Rasterizer", GpuKind::Software},
        {"Mesa DRI swrast", GpuKind::Software},
        // What a browser without a GPU reports behind WebGL.
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         GpuKind::Software},
        {"ANGLE (ARM, Mali-G78, OpenGL ES 3.2)", GpuKind::TileBased},
        {"Mali-G78", GpuKind::TileBased},
        {"Adreno (TM) 640", GpuKind::TileBased},
        {"PowerVR Rogue GE8320", GpuKind::TileBased},
        {"Apple M1", GpuKind::TileBased},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", GpuKind::Desktop},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", GpuKind::Desktop},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(classifyRenderer(name), kind) << name;
}

TEST(RenderQuality, SoftwareNeverMultisamplesTileGpusDoAndLowerTiersSpendLess) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High}) {
        SCOPED_TRACE(tierName(t));
        EXPECT_EQ(qualityFor(t, GpuKind::Software).samples, 0);
        EXPECT_EQ(parseTier(tierName(t)), t);
    }
    EXPECT_GE(qualityFor(QualityTier::High, GpuKind::TileBased).samples, 4);
    EXPECT_GE(qualityFor(QualityTier::Medium, GpuKind::TileBased).samples, 2);
    const RenderQuality low = qualityFor(QualityTier::Low, GpuKind::Desktop);
    const RenderQuality mid = qualityFor(QualityTier::Medium, GpuKind::Desktop);
    const RenderQuality high = qualityFor(QualityTier::High, GpuKind::Desktop);
    EXPECT_EQ(low.shadowSize, 0);
    EXPECT_LT(mid.shadowSize, high.shadowSize);
    EXPECT_LT(low.detailScale, mid.detailScale);
    EXPECT_LT(mid.detailScale, high.detailScale);
    // High is the full look.
    EXPECT_EQ(high.detailScale, 1.0f);
    EXPECT_EQ(high.drawDistance, 1.0f);
    EXPECT_EQ(defaultTier(GpuKind::Software), QualityTier::Low);
    EXPECT_FALSE(parseTier("ultra"));
    EXPECT_FALSE(parseTier("High"));
}

// The shadow map's side follows the window up to the tier's own size, and a
// software rasteriser, paying for every lookup, reads it once a pixel.
TEST(RenderQuality, TheShadowMapFollowsTheWindowAndSoftwareReadsItOnce) {
    const RenderQuality high = qualityFor(QualityTier::High, GpuKind::Desktop);
    const RenderQuality mid = qualityFor(QualityTier::Medium, GpuKind::Desktop);
    const RenderQuality low = qualityFor(QualityTier::Low, GpuKind::Desktop);
    const struct {
        const RenderQuality& q;
        int w, h, side;
    } cases[] = {
        {high, 1280, 720, 1024}, {high, 1920, 1080, 2048}, {high, 3840, 2160, 2048},
        {high, 720, 1280, 1024},  // a phone held upright: its longer side counts
        {high, 320, 240, 256},   {mid, 1920, 1080, 1024}, {mid, 640, 360, 512},
        {low, 1920, 1080, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shadowSizeFor(c.q, c.w, c.h), c.side) << tierName(c.q.tier) << " at " << c.w << "x" << c.h;
    EXPECT_EQ(qualityFor(QualityTier::High, GpuKind::Software).shadowTaps, 1);
    EXPECT_EQ(qualityFor(QualityTier::High, GpuKind::Desktop).shadowTaps, 4);
    EXPECT_EQ(qualityFor(QualityTier::High, GpuKind::TileBased).shadowTaps, 4);
    // Nor does it draw objects under about a pixel across; a GPU draws them all.
    EXPECT_NEAR(qualityFor(QualityTier::High, GpuKind::Software).smallestAngle, 0.0015f, 1e-6f);
    EXPECT_EQ(qualityFor(QualityTier::High, GpuKind::Desktop).smallestAngle, 0.0f);
    EXPECT_EQ(qualityFor(QualityTier::Low, GpuKind::Software).smallestAngle,
              qualityFor(QualityTier::Low, GpuKind::Desktop).smallestAngle);
}

}  // namespace
