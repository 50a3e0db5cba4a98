#pragma once
// A coloured, optionally textured, optionally rounded panel filling the
// element's rect. Its enabled flag is the image's: a disabled image neither
// draws nor takes touches (and hides a text on the same object).
#include <string>

#include "core/Component.h"

namespace ch {

class UIImage : public Component {
public:
    vec4 color{1.0f};
    std::string texture;         // file under content/textures/; empty: plain colour
    float cornerRadius = 0;      // reference pixels
    float outlineWidth = 0;      // reference pixels, drawn around the rect
    vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool raycastTarget = true;   // blocks and takes touches
    bool preserveAspect = false; // fit the texture inside the rect instead of stretching
    float fillAmount = 1.0f;     // 0..1 of the width shown, from the left (bars)

    // TextureCache handle of `texture`, loaded on first use; 0 if none or unreadable.
    uint32_t textureHandle() const;

private:
    mutable std::string loadedName_;
    mutable uint32_t handle_ = 0;
};

}  // namespace ch
