#pragma once
// The sun: a directional light shining along its object's forward (+z),
// with the ambient light that fills the shadowed sides.
#include "core/Component.h"

namespace ch {

class Light : public Component {
public:
    vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    vec4 ambient{0.46f, 0.5f, 0.58f, 1.0f};

    // Unit direction the light travels in, world space.
    vec3 direction() const;
};

}  // namespace ch
