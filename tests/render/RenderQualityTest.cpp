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

}  // namespace
