#pragma once
// How much the renderer spends per frame: three tiers, picked from the GL
// renderer's name (and stepped down when frames run long), or chosen by the
// player with --quality. High is the full look; the lower tiers draw detail
// less far, shadow less (or not at all) and never multisample; the lowest
// draws the scene at fewer pixels and lights it per vertex.
#include <optional>
#include <string>

namespace ch {

enum class QualityTier { Low, Medium, High };

// What kind of GPU a GL_RENDERER string names. Software rasterisers pay for
// every sample on the CPU; tile-based phone GPUs resolve MSAA on chip.
enum class GpuKind { Software, TileBased, Desktop };

struct RenderQuality {
    QualityTier tier = QualityTier::High;
    float detailScale = 1.0f;     // terrain level-of-detail distances
    float drawDistance = 1.0f;    // of the fog's end: nothing is drawn past it
    int shadowSize = 2048;        // texels along the shadow map's side; 0: no shadows
    float shadowDistance = 80.0f; // metres of the camera's view that get shadows
    int shadowTaps = 4;           // filtered lookups a pixel: 4 soften the edges, 1 is a quarter of the cost
    bool terrainCasts = true;     // hills throw shadows too
    int samples = 4;              // MSAA samples; 0: none
    bool skyClouds = true;        // drifting clouds in the sky
    bool vertexSky = false;       // the sky's colours worked out on a coarse grid, not per pixel
    // Of the window, per axis, that the 3D scene is drawn at before it is
    // stretched over the window; the UI is always drawn at full size.
    float sceneScale = 1.0f;
    bool vertexLighting = false;  // sun, ambient and fog worked out per vertex, not per pixel
    // Objects whose bounding radius looks smaller than this (radians from
    // the camera) are left out; 0 draws everything.
    float smallestAngle = 0.0f;
};

GpuKind classifyRenderer(const std::string& glRenderer);
// The shadow map's side for a window: the tier's size, but no more texels
// along a side than a power of two under one and a half of the window's
// longer side, so a small window does not pay for a big map (0: no shadows).
int shadowSizeFor(const RenderQuality& q, int windowWidth, int windowHeight);
QualityTier defaultTier(GpuKind kind);
RenderQuality qualityFor(QualityTier tier, GpuKind kind);
const char* tierName(QualityTier tier);
// "low", "medium" or "high".
std::optional<QualityTier> parseTier(const std::string& text);

// The tier the player asked for on the command line, if any; read when the
// renderer starts.
void requestTier(std::optional<QualityTier> tier);
std::optional<QualityTier> requestedTier();

}  // namespace ch
