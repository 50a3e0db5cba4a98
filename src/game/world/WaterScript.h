#pragma once
// Shallow water the truck splashes through: the same steps as DustOnOff,
// on its own three effect objects (the fields keep DustOnOff's names).
#include "game/Layer.h"

#include "game/world/DustOnOff.h"

namespace ch {

class WaterScript final : public DustOnOff {};

}  // namespace ch
