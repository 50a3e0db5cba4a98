#pragma once
// The window backend: events in, picture out. Headless has a null one.
#include <glm/vec2.hpp>
#include <string>

#include "core/Input.h"

namespace ch {

class Window {
public:
    virtual ~Window() = default;
    // Fills the frame's input with what happened since the last call.
    virtual void poll(InputFrame& input) = 0;
    // Drawable size in pixels (the UI canvas is scaled to it).
    virtual glm::ivec2 size() const = 0;
    virtual void present() = 0;
    // True when present() has been seen to wait for the display (vsync that
    // blocks): the loop then needs no pacing of its own.
    virtual bool presentWaits() const { return false; }
    virtual bool headless() const = 0;
    // Sleeps until the window has something to say or `seconds` have gone
    // (a minimised game does nothing else).
    virtual void waitEvents(double seconds) { (void)seconds; }
};

}  // namespace ch
