#pragma once
// Notes on a camera object for the designer's eye; nothing reads them.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"

namespace ch {

class CameraInfo : public Component {
public:
    std::string currentDepthMode;
    std::string currentRenderPath;
    int currentPostFxCount = 0;
};

}  // namespace ch
