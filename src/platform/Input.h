#pragma once
// What the player did this frame, gathered by the window backend (or the
// scenario runner) before anything else in the frame runs.
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace ch {

struct PointerEvent {
    enum Kind { Down, Move, Up };
    int id = 0;         // touch finger or mouse (0)
    vec2 pos{0.0f};     // window pixels, origin top-left
    Kind kind = Down;
};

struct InputFrame {
    std::vector<PointerEvent> pointers;  // in the order they happened
    bool backDown = false;               // Escape or the platform back key went down
    std::set<std::string> keysHeld;      // SDL key names in lower case: "w", "left", "space"
    std::set<std::string> keysDown;      // went down this frame
    vec3 tilt{0.0f, -1.0f, 0.0f};        // gravity in device axes; x is sideways
    float padSteer = 0, padGas = 0, padBrake = 0;
    bool padHandbrake = false;
    bool closeRequested = false;         // window closed
    bool exposed = false;                // the window's picture was lost (uncovered): draw again
};

namespace Input {
const InputFrame& frame();
bool backKeyDown();
}  // namespace Input

}  // namespace ch
