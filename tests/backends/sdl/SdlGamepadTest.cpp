// The desktop window with a gamepad plugged in (SDL's virtual joystick,
// which SDL maps as a game controller), and the window's own comings and
// goings. Needs a display, like the other SdlWindow tests.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "backends/sdl/SdlWindow.h"
#include "render/DisplayTest.h"

using namespace ch;

namespace {

// Feeds a real SdlWindow with a virtual pad and hand-made SDL events, and checks the InputFrame
// that comes out of each poll. nextFrame clears the fields that last one frame and then polls, so
// whatever is set afterwards came from that poll; held keys, pad values, the device and the hidden
// and focused flags carry over. Events and pad changes must therefore be made before the nextFrame
// that should see them. The virtual pad belongs to SDL, not to the window, so the tests that
// attach one also close and detach it.
InputFrame& nextFrame(SdlWindow& w, InputFrame& in) {
    in.pointers.clear();
    in.keysDown.clear();
    in.backDown = in.wentAway = in.navPress = false;
    in.navStep = glm::ivec2(0);
    w.poll(in);
    return in;
}

// A pad with every button and axis of a game controller, in SDL's order.
int attachPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each button, from bit 0 up: shifting 1 by the count and taking one away sets
    // exactly that many low bits. The axes below work alike, 6 of them giving 0x3f.
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "test pad";
    // Gives the device index, or a negative number on failure, which the callers check.
    return SDL_JoystickAttachVirtualEx(&d);
}

TEST(SdlWindow, AGamepadDrivesAndWorksTheMenusAndLetsGoWhenPulledOut) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    InputFrame in;
    // Takes in what the display sent at opening, before the pad exists.
    nextFrame(*window, in);

    const int index = attachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL maps the virtual pad";
    // The test's own handle on the pad, through which it moves the axes and buttons; the window
    // opens the pad for itself.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    auto axis = [&](SDL_GameControllerAxis a, float v) {
        // Scales -1 to 1 to SDL's axis range: 1.0 becomes 32767 and 0.5 becomes 16383.
        SDL_JoystickSetVirtualAxis(stick, a, Sint16(v * 32767.0f));
    };
    auto button = [&](SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick, b, down); };
    // Triggers rest at the bottom of their travel.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    // An axis left at 0 would be half way along a trigger's travel and read as a half-pressed
    // pedal.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    nextFrame(*window, in);  // the pad arrives and is opened
    nextFrame(*window, in);
    EXPECT_FLOAT_EQ(in.padGas, 0.0f);
    EXPECT_FLOAT_EQ(in.padBrake, 0.0f);
    EXPECT_FLOAT_EQ(in.padSteer, 0.0f);

    // Drive: gas full, the stick half right, the south button the handbrake.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    button(SDL_CONTROLLER_BUTTON_A, true);
    nextFrame(*window, in);
    EXPECT_NEAR(in.padGas, 1.0f, 1e-3f);
    // The first 0.12 of the travel is dead and the remaining 0.88 is stretched over the full
    // range, so 0.5 gives 0.38 / 0.88, about 0.43, and a full push still reaches 1.
    EXPECT_NEAR(in.padSteer, (0.5f - 0.12f) / 0.88f, 0.01f) << "past the dead zone, scaled to full";
    EXPECT_TRUE(in.padHandbrake);
    // The same button is the handbrake in play and the confirming press in the menus; the frame
    // reports both.
    EXPECT_TRUE(in.navPress);
    EXPECT_EQ(in.navStep, glm::ivec2(0)) << "half way is driving, not a menu step";
    button(SDL_CONTROLLER_BUTTON_A, false);
    // 0.05 lies inside the 0.12 dead zone, so a stick that doesn't quite return to the middle
    // doesn't steer.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.05f);
    nextFrame(*window, in);
    EXPECT_FLOAT_EQ(in.padSteer, 0.0f) << "inside the dead zone";
    EXPECT_FALSE(in.navPress) << "a press lasts one frame";

    // The menus: d-pad steps, the stick steps once per push, east is back.
    struct Step {
        SDL_GameControllerButton b;
        glm::ivec2 step;
    } const steps[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, {0, -1}},
                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 1}},
                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, 0}},
                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 0}}};
    // The release gets a frame of its own, which must bring no step, so that the next direction
    // starts from an untouched pad.
    for (const Step& s : steps) {
        button(s.b, true);
        EXPECT_EQ(nextFrame(*window, in).navStep, s.step);
        button(s.b, false);
        EXPECT_EQ(nextFrame(*window, in).navStep, glm::ivec2(0));
    }
    // Far enough over to count as a push, unlike the 0.5 used for driving above.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    EXPECT_EQ(nextFrame(*window, in).navStep, glm::ivec2(0, 1));
    EXPECT_EQ(nextFrame(*window, in).navStep, glm::ivec2(0)) << "held: no second step";
    // The stick has to be seen back at the middle before another push counts, so this needs its
    // own poll.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    nextFrame(*window, in);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f);
    EXPECT_EQ(nextFrame(*window, in).navStep, glm::ivec2(0, -1)) << "pushed again";
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(nextFrame(*window, in).backDown);
    button(SDL_CONTROLLER_BUTTON_B, false);
    nextFrame(*window, in);

    // Pulled out with the gas and the brake held: the pedals let go.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    nextFrame(*window, in);
    ASSERT_NEAR(in.padGas, 1.0f, 1e-3f);
    ASSERT_NEAR(in.padBrake, 1.0f, 1e-3f);
    ASSERT_NEAR(in.padSteer, -1.0f, 1e-3f);
    // The axes are left at full on purpose: no event brings them back to rest, so the window has
    // to clear the pad's values itself when the pad goes.
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    nextFrame(*window, in);
    EXPECT_FLOAT_EQ(in.padGas, 0.0f);
    EXPECT_FLOAT_EQ(in.padBrake, 0.0f);
    EXPECT_FLOAT_EQ(in.padSteer, 0.0f);
    EXPECT_FALSE(in.padHandbrake);
}

// The frame's device is whichever the player used last: keys and the mouse,
// a finger, a pad's trigger, stick or button; a desktop starts on the keys.
TEST(SdlWindow, TheFramesDeviceIsTheOneUsedLast) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    InputFrame in;
    // A new InputFrame says Touch; the first poll replaces that with the window's own starting
    // device.
    ASSERT_EQ(in.device, InputDevice::Touch) << "a frame nobody has polled";
    nextFrame(*window, in);
    EXPECT_EQ(in.device, InputDevice::Keys) << "a desktop before anything is used";
    const int index = attachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // Without this the triggers would stand half pressed and the pad would count as used.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    nextFrame(*window, in);
    // The second poll shows that the pad's first readings, after it has been opened, don't count
    // as use either.
    nextFrame(*window, in);
    EXPECT_EQ(in.device, InputDevice::Keys) << "a pad plugged in but resting";

    // SDL copies the event into its queue, so a local one will do.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto finger = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 9;
        // Finger positions are fractions of the window, so this is its middle.
        e.tfinger.x = e.tfinger.y = 0.5f;
        push(e);
    };
    auto mouse = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = e.button.y = 40;
        push(e);
    };
    auto key = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_UP;
        push(e);
    };
    auto axis = [&](SDL_GameControllerAxis a, float v) { SDL_JoystickSetVirtualAxis(stick, a, Sint16(v * 32767.0f)); };
    auto button = [&](bool down) { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, down); };
    // One way of using a device: start begins it, stop lets go, and device is what the frame must
    // name during and after.
    struct Use {
        const char* name;
        std::function<void()> start, stop;
        InputDevice device;
    };
    // Neighbouring entries name different devices, and the first differs from the Keys the window
    // starts with, so every start has to bring about a change. The trigger is let go to -32768,
    // its resting place, while the stick goes back to 0.
    const Use uses[] = {
        {"finger", [&] { finger(SDL_FINGERDOWN); }, [&] { finger(SDL_FINGERUP); }, InputDevice::Touch},
        {"right trigger", [&] { axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f); },
         [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768); }, InputDevice::Pad},
        {"key", [&] { key(SDL_KEYDOWN); }, [&] { key(SDL_KEYUP); }, InputDevice::Keys},
        {"stick", [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f); }, [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f); },
         InputDevice::Pad},
        {"mouse", [&] { mouse(SDL_MOUSEBUTTONDOWN); }, [&] { mouse(SDL_MOUSEBUTTONUP); }, InputDevice::Keys},
        {"south button", [&] { button(true); }, [&] { button(false); }, InputDevice::Pad},
        {"finger again", [&] { finger(SDL_FINGERDOWN); }, [&] { finger(SDL_FINGERUP); }, InputDevice::Touch},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.name);
        u.start();
        nextFrame(*window, in);
        EXPECT_EQ(in.device, u.device);
        u.stop();
        nextFrame(*window, in);
        // Letting go is itself an event, and it must not hand the frame to another device, even a
        // poll later.
        nextFrame(*window, in);
        EXPECT_EQ(in.device, u.device) << "it holds once let go";
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}

TEST(SdlWindow, MinimisedInTheBackgroundOrUnfocusedTheWindowSaysSo) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    InputFrame in;
    // The display's own events for a new window (shown, exposed, focus) come
    // when they come on a loaded machine: wait until none has come for 0.2 s
    // (at most 5 s), so none lands between a case's pushed event and its check.
    for (int quiet = 0, waited = 0; quiet < 20 && waited < 500; ++waited) {
        // Moves the display's waiting events into SDL's queue, where the next line can count them.
        SDL_PumpEvents();
        // Looks without removing, and must come before the poll that empties the queue. One window
        // event sets the count back to 0; 20 quiet rounds of 10 ms make the 0.2 s.
        quiet = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0 ? 0 : quiet + 1;
        nextFrame(*window, in);
        SDL_Delay(10);
    }
    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    auto appEvent = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    // Here hidden and focused are what the frame must say while the window is away; back is the
    // event that undoes away.
    struct Case {
        const char* name;
        std::function<void()> away, back;
        bool hidden, focused;
    };
    // Losing the focus leaves the window visible, so hidden stays false there, while the three
    // ways of hiding leave focused as it was.
    const Case cases[] = {
        {"minimised", [&] { windowEvent(SDL_WINDOWEVENT_MINIMIZED); }, [&] { windowEvent(SDL_WINDOWEVENT_RESTORED); },
         true, true},
        {"hidden", [&] { windowEvent(SDL_WINDOWEVENT_HIDDEN); }, [&] { windowEvent(SDL_WINDOWEVENT_SHOWN); }, true,
         true},
        {"home key", [&] { appEvent(SDL_APP_WILLENTERBACKGROUND); }, [&] { appEvent(SDL_APP_DIDENTERFOREGROUND); },
         true, true},
        {"focus lost", [&] { windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
         [&] { windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a key held down, to show that going away drops it; no release is
        // ever pushed.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_w;
        SDL_PushEvent(&key);
        nextFrame(*window, in);
        ASSERT_TRUE(in.keysHeld.count("w"));
        c.away();
        nextFrame(*window, in);
        EXPECT_TRUE(in.wentAway);
        EXPECT_EQ(in.hidden, c.hidden);
        EXPECT_EQ(in.focused, c.focused);
        EXPECT_TRUE(in.keysHeld.empty()) << "its release may never come";
        // nextFrame has cleared the flag, so this shows that the poll doesn't raise it again while
        // the window is still away.
        EXPECT_FALSE(nextFrame(*window, in).wentAway) << "once";
        EXPECT_EQ(in.hidden, c.hidden) << "until it comes back";
        // Waiting leaves what came in for the next poll.
        c.back();
        // If waiting swallowed the event just pushed, the poll after it would still find the
        // window hidden or unfocused.
        window->waitEvents(0.01);
        nextFrame(*window, in);
        EXPECT_FALSE(in.hidden);
        EXPECT_TRUE(in.focused);
        EXPECT_FALSE(in.wentAway);
    }
}

}  // namespace
