/*
 * Holds what to draw and how, as fields registered for content; the drawing itself is not done
 * here. The texture offset can also be reached by property name, for scripts.
 */
#include "core/render/MeshRenderer.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<MeshRenderer> reg("MeshRenderer", [](auto& c) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("model", &MeshRenderer::model)
        .names("models", ".yaml")
        .field("size", &MeshRenderer::size)
        .color("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .names("textures")
        .field("textureOffset", &MeshRenderer::textureOffset)
        .field("textureScale", &MeshRenderer::textureScale);
});
}  // namespace

// Any name other than "_MainTex" is ignored, and the getter answers zero for it.
void MeshRenderer::setTextureOffset(const std::string& property, const vec2& offset) {
    if (property == "_MainTex") textureOffset = offset;
}

vec2 MeshRenderer::getTextureOffset(const std::string& property) const {
    return property == "_MainTex" ? textureOffset : vec2(0.0f);
}

}  // namespace ch
