#pragma once
// Draws a primitive or a content model at its object. Colour, texture and
// texture offset belong to this renderer alone (its own material instance).
#include <string>

#include "core/Component.h"

namespace ch {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";   // box, cylinder, sphere, plane, cone, wedge or model
    std::string model;          // content/models/NAME.yaml when mesh is "model"
    vec3 size{1.0f};            // primitive extent, or the model's scale
    vec4 color{1.0f};           // alpha below 1 draws see-through
    std::string texture;        // file under content/textures/; empty: plain colour
    vec2 textureOffset{0.0f};   // the "_MainTex" offset
    vec2 textureScale{1.0f};    // tiling

    // Material texture properties by name; "_MainTex" is the one there is.
    void setTextureOffset(const std::string& property, const vec2& offset);
    vec2 getTextureOffset(const std::string& property) const;
};

}  // namespace ch
