#pragma once
// The UI canvas: layout of UI rects from the 1280 x 720 reference canvas to
// the screen, topmost-first hit-testing, button presses and hold controls,
// and the quads the renderer draws. The one place that decides what a touch hits.
//
// What counts as an element: an object inside a Canvas object's subtree (the
// canvas object included). It draws and takes touches only while it is active
// in the hierarchy and, if it has a UIImage, that image is enabled. It takes
// touches if it has an enabled UIButton or HoldControl, or a UIImage with
// raycastTarget set. Draw order is scene order (parents before children,
// earlier siblings first) within a canvas, canvases by `order` then scene
// order; a touch goes to the last-drawn element under it.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Input.h"
#include "core/Math.h"
#include "core/ui/UIDrawList.h"

namespace ch {

class Object;
class HoldControl;
class UIText;

// A rect in window pixels, origin top-left.
struct ScreenRect {
    vec2 min{0.0f}, max{0.0f};
    vec2 center() const { return (min + max) * 0.5f; }
    vec2 size() const { return max - min; }
    bool contains(vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class UISystem {
public:
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

    UISystem();
    ~UISystem();
    void setScreenSize(glm::ivec2 size);
    glm::ivec2 screenSize() const { return screen_; }
    // Screen pixels per reference pixel: the reference canvas fits inside the screen.
    float scale() const;

    // Step 1 of the frame, called every frame (also with no events): runs
    // button presses and feeds hold controls. A finger whose element went off
    // (inactive, image disabled, removed) lets go of it.
    void handlePointers(const std::vector<PointerEvent>& events, const std::vector<Object*>& roots);
    // Every finger lets go of what it holds (the player left the game).
    void letGoAll();
    // A gamepad in the menus: a step moves the focus to the nearest button in
    // that direction, a press presses the focused button. A touch drops the
    // focus. While driving controls can be reached the pad drives instead.
    void handleNavigation(const InputFrame& input, const std::vector<Object*>& roots);
    Object* focused() const;
    // Presses the topmost reachable button marked BackButton; false if none.
    bool pressBack(const std::vector<Object*>& roots);
    // Whether a touch at the element's centre would reach it: on screen and
    // not covered by anything that takes touches.
    bool reachable(const Object& o, const std::vector<Object*>& roots) const;
    // The element a touch at `pos` would reach, or nullptr.
    Object* hitTest(vec2 pos, const std::vector<Object*>& roots) const;
    // Screen rect / centre of a UI element (as laid out, ignoring the pressed
    // look); the canvas object itself covers the screen; nothing for an object
    // without a UI rect or outside every canvas.
    std::optional<ScreenRect> screenRect(const Object& o) const;
    std::optional<vec2> screenCenter(const Object& o) const;
    // The hold control for `control` ("gas", ...) that a finger could reach now
    // (topmost active one with an enabled image), else the topmost active one,
    // else nullptr.
    HoldControl* findControl(std::string_view control, const std::vector<Object*>& roots) const;
    // Size of a UI text's block in reference pixels, wrapped at its rect width if it wraps.
    vec2 measureText(const UIText& text) const;

    void build(UIDrawList& out, const std::vector<Object*>& roots) const;

private:
    glm::ivec2 screen_{1280, 720};
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
