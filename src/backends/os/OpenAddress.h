#pragma once
// The desktop's opener (xdg-open, started without a shell, reaped in the
// background) for the core's OpenAddress calls.
#include "backends/os/Layer.h"

#include "core/OpenAddress.h"
