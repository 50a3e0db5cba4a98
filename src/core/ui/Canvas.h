#pragma once
// Root of a UI tree: its rect is the whole screen, and its children are laid
// out on the 1280 x 720 reference canvas scaled to fit. Canvases with a higher
// `order` draw on top of lower ones and get touches first.
#include <vector>

#include "core/Component.h"

namespace ch {

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int order = 0;

    // Every canvas alive in the process, in creation order.
    static const std::vector<Canvas*>& all();
};

}  // namespace ch
