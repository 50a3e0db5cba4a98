/*
 * Opens an SDL window with a GL context and turns SDL's events and device readings into the
 * InputFrame. Creation goes from the SDL subsystems to an ES 3.0 or else a desktop GL 3.3 context,
 * then the GL functions, then the pads and accelerometer already attached. Each poll drains the
 * event queue first, updating the held keys, mouse and fingers, and then reads sticks, triggers
 * and tilt, so the tilt sees the keys and buttons of the same poll. Losing the focus or being
 * hidden drops whatever was held.
 */
#include "backends/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/KeyBindings.h"
#include "core/Tilt.h"
#include "backends/gl/GlApi.h"

namespace ch {

namespace {
// The game controller subsystem brings SDL's joystick subsystem with it, which the pad code also
// calls.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
constexpr float kStickDeadZone = 0.12f;
constexpr float kKeyTilt = 0.6f;  // sin of the tilt Q and E stand for (about 37 degrees)
// The left stick steps the menu focus when pushed past kNavPush and again
// only after coming back inside kNavRest.
constexpr float kNavPush = 0.6f, kNavRest = 0.35f;
// A trigger pressed past this is the pad in use (a resting trigger reads a little).
constexpr float kPadInUse = 0.2f;
// Before the player does anything: a desktop has its keyboard, a browser is
// most likely a phone's.
#ifdef __EMSCRIPTEN__
constexpr InputDevice kFirstDevice = InputDevice::Touch;
#else
constexpr InputDevice kFirstDevice = InputDevice::Keys;
#endif

// The display's orientation in the terms Tilt::screenGravity takes. A window on no known display,
// an unknown orientation and plain portrait all come out as Natural.
ScreenTurn screenTurn(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    switch (display < 0 ? SDL_ORIENTATION_UNKNOWN : SDL_GetDisplayOrientation(display)) {
        case SDL_ORIENTATION_LANDSCAPE: return ScreenTurn::LandscapeLeft;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenTurn::LandscapeRight;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenTurn::PortraitFlipped;
        default: return ScreenTurn::Natural;
    }
}

// The lower-case form in which keys are stored in held_ and keysDown and compared with the
// bindings. Empty for a key SDL has no name for.
std::string keyName(SDL_Keycode sym) {
    std::string n = SDL_GetKeyName(sym);
    // Names can hold UTF-8 bytes, and tolower is undefined for a negative char, hence the cast.
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

void* getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Gravity of a device tilted sideways by `x` (sine of the angle).
vec3 sideTilt(float x) {
    // Stopping short of 1 keeps the root real and leaves some pull downward: at 0.95 y is about
    // -0.31. The result has length 1; the tilt keys' 0.6 gives (0.6, -0.8, 0).
    x = std::clamp(x, -0.95f, 0.95f);
    return vec3(x, -std::sqrt(1.0f - x * x), 0.0f);
}

// Tries one kind of context. On failure the window is null again, so the caller can try the other
// kind; on success both handles are the caller's to destroy.
bool makeContext(SDL_Window*& window, void*& context, bool gles, const std::string& title, glm::ivec2 size) {
    // SDL keeps these attributes between calls, so the second try must not inherit the first one's
    // profile and version.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws the frame here (or resolves its samples into it).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The attributes have to be set before this call, because SDL picks the window's pixel format
    // from them. With high DPI allowed, the drawable can have more pixels than the window has
    // units.
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Window> createDesktopWindow(std::string& error, glm::ivec2 size) {
    return SdlWindow::create(error, size);
}

// Null means failure, with the reason in error. A success after a failed attempt can leave that
// attempt's text in error, so go by the pointer and not by the text.
std::unique_ptr<SdlWindow> SdlWindow::create(std::string& error, glm::ivec2 size, const std::string& title) {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Unset and empty mean the same. Asking before SDL starts gives a machine without a display
    // its answer at once, without the retries below.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        error = "no display: run with --headless, or set DISPLAY (for example under Xvfb)";
        return nullptr;
    }
#endif
    // A display is named, but a busy X server can refuse a connection for a
    // moment: a few tries, a tenth of a second apart, before giving up.
    for (int attempt = 1;; ++attempt) {
        // The third failure returns without a delay, so the pauses add up to 0.2 seconds at most.
        const bool last = attempt == 3;
        if (SDL_InitSubSystem(kSubsystems) != 0) {
            error = std::string("no display: run with --headless (") + SDL_GetError() + ")";
            if (last) return nullptr;
            SDL_Delay(100);
            continue;
        }
        // SDL quietly picks its offscreen or dummy driver when nothing else opens.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) break;
        error = std::string("no display: run with --headless (SDL video driver: ") + (driver ? driver : "none") + ")";
        // This attempt did start SDL. Without the quit, the next init would only raise SDL's count
        // and keep the same driver.
        SDL_QuitSubSystem(kSubsystems);
        if (last) return nullptr;
        SDL_Delay(100);
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // CRUDEHAUL_GL=desktop skips ES, to try the fallback on machines that offer both.
    const char* want = std::getenv("CRUDEHAUL_GL");
    // Unset, or any value but "desktop", tries ES first and falls back to desktop GL.
    const bool tryEs = !(want && std::strcmp(want, "desktop") == 0);
    w->gles_ = tryEs;
    if (!tryEs || !makeContext(w->window_, w->context_, true, title, size)) {
        w->gles_ = false;
        if (!makeContext(w->window_, w->context_, false, title, size)) {
            error = std::string("cannot open an OpenGL ES 3.0 or GL 3.3 window: ") + SDL_GetError();
            SDL_QuitSubSystem(kSubsystems);
            return nullptr;
        }
    }
    // The lookup needs a current context, and SDL_GL_CreateContext has just made this one current.
    if (!gl::load(&getProc, error)) {
        error = "cannot use the GL context: " + error;
        return nullptr;  // the destructor closes the window
    }
    // Late swaps tear rather than stall when the driver allows it.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Read back and not assumed, since the driver may have refused both requests; presentWaits
    // depends on the answer.
    w->vsync_ = SDL_GL_GetSwapInterval() != 0;

    // SDL may report these same pads again as added events in the first poll; openController copes
    // with the repeat.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) w->openController(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            // A sensor that does not open is passed over for the next accelerometer.
            w->accel_ = SDL_SensorOpen(i);
            if (w->accel_) break;
        }
    return w;
}

// The handles are tested because create can give the object up half built. The context goes before
// its window, and the subsystems last, since the closing calls above still need them.
SdlWindow::~SdlWindow() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (accel_) SDL_SensorClose(accel_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

// In pixels of the GL drawable, not window units: a 1280 x 720 window on a screen of scale 2 can
// give 2560 x 1440. Pointer positions are reported in these pixels too.
glm::ivec2 SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void SdlWindow::present() {
    const auto began = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(window_);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A running average, so one odd swap hardly moves it. From 0, steady swaps of 16 ms give 1.6
    // ms after the first and 3.04 ms after the second, just past the limit in presentWaits.
    swapSeconds_ = swapSeconds_ * 0.9 + took * 0.1;
}

// A swap that waits for the display takes a good part of a refresh on
// average; one that does not (Xvfb, vsync refused) returns at once.
bool SdlWindow::presentWaits() const { return vsync_ && swapSeconds_ > 0.003; }

void SdlWindow::toggleFullscreen() {
    // The state is read from the window itself, so there is no flag of ours to fall out of step.
    // The mask includes the bit of plain fullscreen, so either kind counts as full.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Mouse events come in window units. In a window 640 wide with a drawable 1280 wide, x = 100
// becomes 200. The floor of 1 avoids dividing by a zero size.
vec2 SdlWindow::toDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::ivec2 d = size();
    return vec2(x * float(d.x) / float(std::max(ww, 1)), y * float(d.y) / float(std::max(wh, 1)));
}

// Takes a device index, which can shift as devices come and go, and files the pad under its
// instance id, which stays the same and is what the removal event carries.
void SdlWindow::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Opening a pad twice returns the same one with its count raised, so this close undoes only
    // the second opening and the stored pad stays usable.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
}

// Merges the open pads into one: the strongest steering, gas and brake win, and a handbrake button
// on any of them counts. Everything starts from zero, so with no pad the values read as untouched.
void SdlWindow::readControllers(InputFrame& input) {
    input.padSteer = input.padGas = input.padBrake = 0;
    input.padHandbrake = false;
    vec2 stick(0.0f);
    for (auto& [id, pad] : pads_) {
        const float sx = float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        const float sy = float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
        // The stick is taken whole from the pad that pushes it furthest, so x and y do not come
        // from different pads. No dead zone is applied to it here.
        if (glm::length(vec2(sx, sy)) > glm::length(stick)) stick = vec2(sx, sy);
        // Past the dead zone the range is stretched to start from 0, so steering does not jump:
        // 0.12 gives 0, 0.56 gives 0.5 and 1 gives 1.
        const float steer = std::abs(sx) < kStickDeadZone ? 0.0f
                                                          : std::copysign((std::abs(sx) - kStickDeadZone) /
                                                                              (1.0f - kStickDeadZone),
                                                                          sx);
        // An axis goes down to -32768, which divides to just under -1, hence the clamp.
        if (std::abs(steer) > std::abs(input.padSteer)) input.padSteer = std::clamp(steer, -1.0f, 1.0f);
        const float gas = float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.0f;
        const float brake = float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.0f;
        input.padGas = std::max(input.padGas, std::clamp(gas, 0.0f, 1.0f));
        input.padBrake = std::max(input.padBrake, std::clamp(brake, 0.0f, 1.0f));
        input.padHandbrake = input.padHandbrake || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) ||
                             SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ||
                             SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }
    // A pad being worked is the player's device for as long as it is; a stick
    // that drifts a little off centre is not worked.
    if (input.padGas > kPadInUse || input.padBrake > kPadInUse || input.padHandbrake || glm::length(stick) >= kNavRest)
        input.device = InputDevice::Pad;
    // The stick's menu step: its main axis pushed well out, once per push.
    const bool across = std::abs(stick.x) >= std::abs(stick.y);
    const float push = across ? stick.x : stick.y;
    if (std::abs(push) >= kNavPush) {
        // SDL's stick y grows downward, which agrees with the d-pad's {0, 1} for down.
        const glm::ivec2 dir = across ? glm::ivec2(push > 0 ? 1 : -1, 0) : glm::ivec2(0, push > 0 ? 1 : -1);
        // Held at 0.8 to the right, the stick steps once. Easing to 0.5 changes nothing, and only
        // below 0.35 can the same direction step again, while a swing straight to another
        // direction steps at once. A step already in the frame, such as the d-pad's, is kept.
        if (dir != stickNav_ && input.navStep == glm::ivec2(0)) input.navStep = dir;
        // Stored even when the step was not used, so the same push does not fire on a later poll.
        stickNav_ = dir;
    } else if (glm::length(stick) < kNavRest) {
        stickNav_ = glm::ivec2(0);
    }
}

// Writes gravity in the screen's axes from the first source that has it. Needs held_, rightDown_
// and mouseX_ as the event loop leaves them, so poll calls it last.
void SdlWindow::readTilt(InputFrame& input) {
    // The desktop stand-ins win while used; otherwise the sensor; otherwise level.
    const bool q = Keys::anyHeld(Keys::TiltLeft, held_), e = Keys::anyHeld(Keys::TiltRight, held_);
    // Both keys together cancel out, and the next source is asked.
    if (q != e) {
        input.tilt = sideTilt(q ? -kKeyTilt : kKeyTilt);
        return;
    }
    if (rightDown_) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // The middle of the window is level: in one 1280 wide, x = 960 gives 0.5. Both numbers are
        // in window units, so no scaling to pixels is needed.
        input.tilt = sideTilt((mouseX_ / float(std::max(ww, 1))) * 2.0f - 1.0f);
        return;
    }
    float a[3] = {0, 0, 0};
    if (accel_ && SDL_SensorGetData(accel_, a, 3) == 0) {
        const vec3 g = Tilt::screenGravity(vec3(a[0], a[1], a[2]), screenTurn(window_));
        // A vector this short, as in free fall, gives no usable direction, so level is used
        // instead.
        if (glm::length(g) > 0.1f) {
            input.tilt = g;
            return;
        }
    }
    vec3 accel(0.0f);
    ScreenTurn turn = ScreenTurn::Natural;
    // Asked only when SDL opened no accelerometer. It supplies its own screen turn along with the
    // reading.
    if (!accel_ && tiltSource_ && tiltSource_(accel, turn)) {
        const vec3 g = Tilt::screenGravity(accel, turn);
        if (glm::length(g) > 0.1f) {
            input.tilt = g;
            return;
        }
    }
    input.tilt = vec3(0.0f, -1.0f, 0.0f);
}

void SdlWindow::waitEvents(double seconds) {
#ifdef __EMSCRIPTEN__
    // The browser calls each frame and stops calling while the page is
    // hidden: waiting here would only freeze the page.
    (void)seconds;
#else
    // The conversion cuts off fractions, so 0.0005 seconds would become no wait at all without the
    // floor of 1 ms.
    SDL_WaitEventTimeout(nullptr, std::max(1, int(seconds * 1000.0)));  // leaves the event queued
#endif
}

// Whatever was held is let go: its release may never come to us.
void SdlWindow::goneAway(InputFrame& input) {
    // No Up is pushed for a mouse button or finger that was down, so wentAway is what tells the
    // reader that those presses are over. Their late releases are dropped in poll, which no longer
    // finds them.
    input.wentAway = true;
    held_.clear();
    mouseDown_ = rightDown_ = false;
    fingers_.clear();
}

void SdlWindow::windowEvent(unsigned char event, InputFrame& input) {
    switch (event) {
        case SDL_WINDOWEVENT_CLOSE: input.closeRequested = true; break;
        case SDL_WINDOWEVENT_EXPOSED: input.exposed = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.focused = false;
            goneAway(input);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.focused = true; break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            input.hidden = true;
            goneAway(input);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The picture may be stale after being hidden, so a redraw is asked for too. Focus is
            // left alone, as it has events of its own.
            input.hidden = false;
            input.exposed = true;
            break;
        default: break;
    }
}

// hidden, focused and device are written only when something happens, so the caller has to carry
// them from one poll to the next. Presses, steps and pointer events are only added here; clearing
// them is left to the caller.
void SdlWindow::poll(InputFrame& input) {
    // Set before the events are read, so real input in the very first poll overrides the guess.
    if (!polled_) input.device = kFirstDevice;
    polled_ = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            input.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            windowEvent(ev.window.event, input);
            break;
        // A phone's home key, another app in front: gone until it comes back.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            input.hidden = true;
            goneAway(input);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            input.hidden = false;
            input.exposed = true;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input.device = InputDevice::Pad;
            switch (ev.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: input.navStep = {0, -1}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.navStep = {0, 1}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.navStep = {-1, 0}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.navStep = {1, 0}; break;
                case SDL_CONTROLLER_BUTTON_A: input.navPress = true; break;
                case SDL_CONTROLLER_BUTTON_B: input.backDown = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            // Auto-repeat would report a held key as newly pressed and flip fullscreen back and
            // forth.
            if (ev.key.repeat) break;
            input.device = InputDevice::Keys;
            const std::string name = keyName(ev.key.keysym.sym);
            if (Keys::is(Keys::Fullscreen, name)) toggleFullscreen();
            // A phone's back key is back too, whatever its name.
            if (Keys::is(Keys::Back, name) || ev.key.keysym.sym == SDLK_AC_BACK ||
                ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                input.backDown = true;
            // Keys without a name could not be told apart in held_. The back test comes before
            // this because it also goes by key code and scancode.
            if (name.empty()) break;
            held_.insert(name);
            input.keysDown.insert(name);
            break;
        }
        case SDL_KEYUP: {
            const std::string name = keyName(ev.key.keysym.sym);
            if (!name.empty()) held_.erase(name);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // a finger already reported itself
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (down) input.device = InputDevice::Keys;
            // Kept for the right-button tilt, in window units, whichever button this is.
            mouseX_ = float(ev.button.x);
            if (ev.button.button == SDL_BUTTON_RIGHT) rightDown_ = down;
            // Only a real change of the left button goes on. A release that arrives after goneAway
            // has cleared mouseDown_ stops here.
            if (ev.button.button != SDL_BUTTON_LEFT || down == mouseDown_) break;
            mouseDown_ = down;
            // Id 0 is the mouse's; fingers count from 1.
            input.pointers.push_back({0, toDrawable(float(ev.button.x), float(ev.button.y)),
                                      down ? PointerEvent::Down : PointerEvent::Up});
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseX_ = float(ev.motion.x);
            // Hovering is not reported; without the left button a motion only updates mouseX_.
            if (mouseDown_)
                input.pointers.push_back({0, toDrawable(float(ev.motion.x), float(ev.motion.y)), PointerEvent::Move});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Mixes the touch device into the key, so equal finger ids on two devices do not
            // normally collide.
            const long long key = (static_cast<long long>(ev.tfinger.touchId) << 20) ^ ev.tfinger.fingerId;
            auto it = fingers_.find(key);
            if (ev.type == SDL_FINGERDOWN && it == fingers_.end()) {
                // Smallest free id from 1 up: ids stay small and are reused.
                int id = 1;
                // With ids 1 and 3 in use, a new finger gets 2.
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == id; }))
                    ++id;
                it = fingers_.emplace(key, id).first;
            }
            // A move or release without a known press, such as a finger forgotten by goneAway, is
            // dropped.
            if (it == fingers_.end()) break;
            input.device = InputDevice::Touch;
            const glm::ivec2 d = size();
            // Finger positions come as fractions of the window, so they scale straight to drawable
            // pixels: 0.5 across 1920 is 960.
            const vec2 pos(ev.tfinger.x * float(d.x), ev.tfinger.y * float(d.y));
            const PointerEvent::Kind kind = ev.type == SDL_FINGERDOWN   ? PointerEvent::Down
                                            : ev.type == SDL_FINGERUP ? PointerEvent::Up
                                                                      : PointerEvent::Move;
            input.pointers.push_back({it->second, pos, kind});
            // Only now, after the Up has gone out under its id, may the id be given to another
            // finger.
            if (ev.type == SDL_FINGERUP) fingers_.erase(it);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index; in the removal event below it is an instance id, the
            // key of pads_.
            openController(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(ev.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        }
        default:
            break;
        }
    }
    // A key pressed and released within one poll is in keysDown but not here, so short taps have
    // to be read from keysDown.
    input.keysHeld = held_;
    readControllers(input);
    readTilt(input);
}

}  // namespace ch
