#include "core/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace ch {

namespace {
std::optional<QualityTier> g_requested;

bool contains(const std::string& haystack, const char* needle) {
    std::string a = haystack, b = needle;
    for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}
}  // namespace

GpuKind classifyRenderer(const std::string& r) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
        if (contains(r, name)) return GpuKind::Software;
    for (const char* name : {"mali", "adreno", "powervr", "apple"})
        if (contains(r, name)) return GpuKind::TileBased;
    return GpuKind::Desktop;
}

QualityTier defaultTier(GpuKind kind) {
    // Phones start in the middle: the full look is a choice, not a default.
    switch (kind) {
    case GpuKind::Software: return QualityTier::Low;
    case GpuKind::TileBased: return QualityTier::Medium;
    case GpuKind::Desktop: return QualityTier::High;
    }
    return QualityTier::High;
}

RenderQuality qualityFor(QualityTier tier, GpuKind kind) {
    RenderQuality q;
    q.tier = tier;
    switch (tier) {
    case QualityTier::High:
        break;
    case QualityTier::Medium:
        q.detailScale = 0.7f;
        q.drawDistance = 0.85f;
        q.shadowSize = 1024;
        q.shadowDistance = 45.0f;
        q.terrainCasts = false;
        q.samples = 2;
        q.smallestAngle = 0.0015f;  // about a pixel across
        break;
    case QualityTier::Low:
        q.detailScale = 0.45f;
        q.drawDistance = 0.7f;
        q.shadowSize = 0;
        q.shadowDistance = 0.0f;
        q.terrainCasts = false;
        q.samples = 0;
        q.skyClouds = false;
        q.vertexSky = true;
        // Most of a software-GL frame is spent shading pixels, the rest
        // largely on the vertices of many small props.
        q.sceneScale = 0.5f;
        q.vertexLighting = true;
        q.smallestAngle = 0.004f;
        break;
    }
    if (kind == GpuKind::Software) {
        // A software rasteriser pays for every sample (edges stay as drawn)
        // and for every shadow lookup, which were most of its time at high.
        q.samples = 0;
        q.shadowTaps = 1;
        // Nor does it draw what is under a pixel across for nothing: its
        // vertices are worked out on the one thread that feeds it.
        q.smallestAngle = std::max(q.smallestAngle, 0.0015f);
    }
    return q;
}

int shadowSizeFor(const RenderQuality& q, int windowWidth, int windowHeight) {
    if (q.shadowSize <= 0) return 0;
    const int fit = std::max(windowWidth, windowHeight) * 3 / 2;
    int size = 256;  // the least that still shows a truck's shadow
    while (size * 2 <= fit && size * 2 <= q.shadowSize) size *= 2;
    return std::min(size, q.shadowSize);
}

const char* tierName(QualityTier tier) {
    switch (tier) {
    case QualityTier::Low: return "low";
    case QualityTier::Medium: return "medium";
    case QualityTier::High: return "high";
    }
    return "high";
}

std::optional<QualityTier> parseTier(const std::string& text) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High})
        if (text == tierName(t)) return t;
    return std::nullopt;
}

void requestTier(std::optional<QualityTier> tier) { g_requested = tier; }
std::optional<QualityTier> requestedTier() { return g_requested; }

}  // namespace ch
