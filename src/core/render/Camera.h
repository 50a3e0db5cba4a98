#pragma once
// A camera looking along its object's forward (+z). Of the cameras that are
// enabled on objects active in the hierarchy, the one with the highest depth
// draws the frame (the first in scene order on a tie).
#include <vector>

#include "core/Component.h"

namespace ch {

class Camera : public Component {
public:
    float fov = 60.0f;   // vertical, degrees
    float near = 0.3f;
    float far = 1500.0f;
    float depth = 0.0f;

    // World to clip space for a drawable of `aspect` width / height. The view
    // keeps +x on the right of the picture, as objects' right() says.
    mat4 viewMatrix() const;
    mat4 projectionMatrix(float aspect) const;

    // The camera that draws the frame among `roots`, by the rule above; null if none.
    static const Camera* drawing(const std::vector<Object*>& roots);
};

}  // namespace ch
