#pragma once
// Draws a frame: the active camera's view of the objects, then the UI, then
// the ad overlays. The GL backend draws; the headless one only counts.
#include <optional>
#include <string>
#include <vector>

#include "core/render/RenderQuality.h"
#include "core/ui/UIDrawList.h"

namespace ch {

class Object;

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
};

struct RenderInput {
    const std::vector<Object*>* roots = nullptr;  // scene roots, then persistent roots
    const UIDrawList* ui = nullptr;
    const UIDrawList* overlays = nullptr;
    glm::ivec2 size{1280, 720};
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const RenderInput& in) = 0;
    virtual RenderStats stats() const = 0;
    // False for a renderer that shows nothing: the engine then lays out no
    // picture at all (headless runs go as fast as the game logic allows).
    virtual bool drawsPictures() const { return true; }
    // Writes the last rendered frame as PNG; false with a message on failure.
    virtual bool screenshot(const std::string& file, std::string& error) = 0;
    // The tier it draws at; none for one that draws no pixels.
    virtual std::optional<QualityTier> tier() const { return std::nullopt; }
    // Draws at `tier` from the next frame on; false where it cannot.
    virtual bool setTier(QualityTier) { return false; }
};

}  // namespace ch
