#pragma once
// The scene's sky and fog. One per scene; without one the renderer uses a
// clear midday look.
#include "core/Component.h"

namespace ch {

class SceneLook : public Component {
public:
    vec4 skyTop{0.30f, 0.52f, 0.85f, 1.0f};
    vec4 skyHorizon{0.78f, 0.86f, 0.93f, 1.0f};
    vec4 fogColor{0.76f, 0.84f, 0.91f, 1.0f};
    float fogStart = 150.0f;  // metres from the camera
    float fogEnd = 900.0f;
};

}  // namespace ch
