#pragma once
// What the player did this frame, gathered by the window backend (or the
// scenario runner) before anything else in the frame runs.
#include <set>
#include <string>
#include <vector>

#include "core/Math.h"

namespace ch {

struct PointerEvent {
    enum Kind { Down, Move, Up };
    int id = 0;         // touch finger or mouse (0)
    vec2 pos{0.0f};     // window pixels, origin top-left
    Kind kind = Down;
};

// What the player works the game with: fingers on the screen, the keyboard
// (with the mouse), or a gamepad.
enum class InputDevice { Touch, Keys, Pad };

struct InputFrame {
    std::vector<PointerEvent> pointers;  // in the order they happened
    bool backDown = false;               // Escape or the platform back key went down
    std::set<std::string> keysHeld;      // SDL key names in lower case: "w", "left", "space"
    std::set<std::string> keysDown;      // went down this frame
    vec3 tilt{0.0f, -1.0f, 0.0f};        // gravity in screen axes: x across the screen, y up it
    float padSteer = 0, padGas = 0, padBrake = 0;
    bool padHandbrake = false;
    bool closeRequested = false;         // window closed
    bool exposed = false;                // the window's picture was lost (uncovered): draw again
    // The player and the window: minimised, hidden or sent to the background
    // (nothing is seen), and whether it has the keyboard. They hold until
    // the window says otherwise.
    bool hidden = false;
    bool focused = true;
    bool wentAway = false;               // hidden or unfocused from this frame on (home key, another window)
    // A gamepad working the menus: one step of the focus (x right, y down),
    // and the press of the focused button.
    glm::ivec2 navStep{0};
    bool navPress = false;
    // The device the player used last; it holds until another one is used.
    InputDevice device = InputDevice::Touch;
};

namespace Input {
const InputFrame& frame();
bool backKeyDown();
}  // namespace Input

}  // namespace ch
