#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context (desktop GL 3.3
// core when ES is not offered), resizable, high-DPI, F11 for fullscreen.
//
// Input: the left mouse button is touch 0; fingers are touches 1, 2, ...;
// keys by lower-case SDL name ("w", "left", "space", "escape"); Escape and
// the platform back key are the back key; game controllers come and go while
// running (left stick x steers, right trigger gas, left trigger brake, south
// button or a shoulder the handbrake); in the menus the d-pad or the left
// stick moves the focus, the south button presses and the east one is back.
// Tilt comes from the accelerometer if the device has one, turned with the
// screen; on desktop Q and E tilt the device left and right, and holding the
// right mouse button tilts it by the pointer's x across the window.
// The frame's device is the one last used: a key or a mouse button, a finger,
// or a pad's button, stick or trigger; keys on a desktop until then.
// Minimised, hidden or sent to the background the window reports itself
// hidden; losing the keyboard, unfocused.
// CRUDEHAUL_GL=desktop in the environment asks for desktop GL 3.3 straight away.
#include "backends/sdl/Layer.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Tilt.h"
#include "core/Window.h"

struct SDL_Window;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace ch {

class SdlWindow : public Window {
public:
    ~SdlWindow() override;
    // nullptr with a one-line reason when there is no display or no GL.
    static std::unique_ptr<SdlWindow> create(std::string& error, glm::ivec2 size = {1280, 720},
                                             const std::string& title = "Crude Haul");

    void poll(InputFrame& input) override;
    glm::ivec2 size() const override;
    void present() override;
    bool presentWaits() const override;
    void waitEvents(double seconds) override;
    bool headless() const override { return false; }

    bool gles() const { return gles_; }
    void toggleFullscreen();
    // Where SDL has no accelerometer of its own (a browser), another reader of
    // the device's gravity: true with the reading and the screen's turn.
    using TiltSource = std::function<bool(vec3& accel, ScreenTurn& turn)>;
    void setTiltSource(TiltSource source) { tiltSource_ = std::move(source); }

private:
    SdlWindow() = default;
    vec2 toDrawable(float x, float y) const;
    void openController(int deviceIndex);
    void readControllers(InputFrame& input);
    void readTilt(InputFrame& input);
    void windowEvent(unsigned char event, InputFrame& input);
    void goneAway(InputFrame& input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = true;
    bool mouseDown_ = false;
    bool rightDown_ = false;
    float mouseX_ = 0;
    std::map<long long, int> fingers_;  // SDL finger id -> our pointer id
    std::set<std::string> held_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    _SDL_Sensor* accel_ = nullptr;
    TiltSource tiltSource_;
    glm::ivec2 stickNav_{0};  // the left stick's menu step still held (one step per push)
    bool polled_ = false;     // the first poll says which device the player starts with
    bool vsync_ = false;
    double swapSeconds_ = 0;  // running mean of the time a swap takes
};

// The desktop window, or nullptr with "no display: run with --headless ..."
// (or another one-line reason) in `error`.
// `size` in window points; a phone-shaped size (2400 x 1080) previews 20:9.
std::unique_ptr<Window> createDesktopWindow(std::string& error, glm::ivec2 size = {1280, 720});

}  // namespace ch
