#include "core/vehicle/Surface.h"

#include <cmath>

namespace ch {

namespace {
// Truck tyres: 0.007 of the load on asphalt, a few times that on packed
// gravel and dirt, soft turf and mud many times more, and rising with speed
// over a field's bumps. Tuned so a loaded tanker (8 t, 200 to 350 kW) is
// held to about half its road speed on grass (truck 1: 40 of 85 km/h) and
// crawls in mud on the grip it has left, yet climbs out of either onto a road.
constexpr SurfaceTraits kTraits[] = {
    {"asphalt", 0.007f, 0.0f, 1.0f},
    {"gravel", 0.015f, 0.001f, 0.8f},
    {"dirt", 0.025f, 0.004f, 0.7f},
    {"grass", 0.05f, 0.016f, 0.6f},
    {"mud", 0.12f, 0.06f, 0.45f},
};
}  // namespace

const SurfaceTraits& surfaceTraits(Surface s) { return kTraits[int(s)]; }

std::optional<Surface> surfaceNamed(std::string_view name) {
    for (int i = 0; i < int(std::size(kTraits)); ++i)
        if (name == kTraits[i].name) return Surface(i);
    return std::nullopt;
}

float rollingResistance(Surface s, float speed) {
    const SurfaceTraits& t = surfaceTraits(s);
    return t.rollingResistance + t.roughness * std::abs(speed);
}

}  // namespace ch
