/*
 * Registers the image's scene fields and turns its texture name into a handle when first asked.
 */
#include "core/ui/UIImage.h"

#include "core/Registry.h"
#include "core/ui/TextureCache.h"

namespace ch {

namespace {
const Registration<UIImage> reg("UIImage", [](auto& c) {
    c.color("color", &UIImage::color)
        .field("texture", &UIImage::texture)
        .names("textures")
        .field("cornerRadius", &UIImage::cornerRadius)
        .field("outlineWidth", &UIImage::outlineWidth)
        .color("outlineColor", &UIImage::outlineColor)
        .field("raycastTarget", &UIImage::raycastTarget)
        .field("preserveAspect", &UIImage::preserveAspect)
        .field("fillAmount", &UIImage::fillAmount);
});
}  // namespace

uint32_t UIImage::textureHandle() const {
    // The cache is asked again only when the name changes, so drawing costs one string compare; a
    // failed load stays 0 until then.
    if (texture != loadedName_) {
        loadedName_ = texture;
        handle_ = TextureCache::instance().load(texture);
    }
    return handle_;
}

}  // namespace ch
