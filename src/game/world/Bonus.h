#pragma once
// A marker a scene object may carry; it does nothing.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class Bonus : public Component {};

}  // namespace ch
