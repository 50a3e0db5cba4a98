/*
 * Fetches the motion and screen angle the page holds at the moment of the call, through small
 * JavaScript functions, and converts them to the core's types. Nothing is kept between calls.
 */
#include "backends/web/WebMotion.h"

#include <emscripten.h>

#include <cmath>

namespace ch {

namespace {
// out arrives as a byte address; shifting it right by 2 gives its index among the 4-byte floats of
// HEAPF32.
EM_JS(int, webMotion, (float* out), {
    var m = Module.crudehaulMotion;
    if (!m) return 0;
    HEAPF32[out >> 2] = m.x;
    HEAPF32[(out >> 2) + 1] = m.y;
    HEAPF32[(out >> 2) + 2] = m.z;
    return 1;
});
// The result lies in 0 to 359, so a window.orientation of -90 becomes 270.
EM_JS(int, webScreenAngle, (), {
    var o = screen.orientation;
    var a = o && typeof o.angle === "number" ? o.angle : (typeof window.orientation === "number" ? window.orientation : 0);
    return ((a % 360) + 360) % 360;
});
}  // namespace

std::optional<vec3> browserDeviceGravity() {
    float g[3];
    // The return value is tested first, because g stays unset when it is 0.
    if (!webMotion(g) || !std::isfinite(g[0]) || !std::isfinite(g[1]) || !std::isfinite(g[2])) return std::nullopt;
    return vec3(g[0], g[1], g[2]);
}

ScreenTurn browserScreenTurn() {
    // The angle turns counter-clockwise from the natural orientation, as the
    // platform's own rotation does.
    switch (webScreenAngle()) {
        case 90: return ScreenTurn::LandscapeLeft;
        case 270: return ScreenTurn::LandscapeRight;
        case 180: return ScreenTurn::PortraitFlipped;
        default: return ScreenTurn::Natural;
    }
}

}  // namespace ch
