#pragma once
// The house networks use the core's creative type.
#include "core/AdCreative.h"

namespace ch::ads {
using ch::AdCreative;
using ch::AdFormat;
using ch::formatName;
}  // namespace ch::ads
