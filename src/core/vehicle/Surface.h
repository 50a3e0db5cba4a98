#pragma once
// What the ground under a wheel is made of, and what it costs a truck: the
// one table of surfaces. A wheel on a road's carriageway rolls on the road's
// surface, on its shoulder on gravel, on the terrain on grass (mud where the
// terrain has it).
#include <optional>
#include <string_view>

namespace ch {

enum class Surface : unsigned char { Asphalt, Gravel, Dirt, Grass, Mud };

struct SurfaceTraits {
    const char* name;
    // Rolling resistance as a share of the wheel's load: `rollingResistance`
    // at a crawl, plus `roughness` more per m/s, as soft or bumpy ground
    // takes more out of the tyres and springs the faster it is crossed.
    float rollingResistance;
    float roughness;  // per m/s
    float grip;       // times the tyre's own friction on asphalt
};

const SurfaceTraits& surfaceTraits(Surface s);
std::optional<Surface> surfaceNamed(std::string_view name);
// Rolling resistance at `speed` (m/s), as a share of the load.
float rollingResistance(Surface s, float speed);

}  // namespace ch
