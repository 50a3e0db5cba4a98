// What the desktop window makes of SDL's events. Needs a display (for
// example DISPLAY=:99 under Xvfb); skipped otherwise, failed under CI.
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/sdl/SdlWindow.h"
#include "render/DisplayTest.h"

using namespace ch;

namespace {

// Pushes hand-made key, mouse and finger events into SDL's queue and checks what one poll of the
// window turns them into. The push helpers only queue; nothing reaches the InputFrame until
// nextFrame clears the one-frame fields and polls. One InputFrame is used throughout, so held keys
// carry from step to step and the order of the steps matters.
void pushKey(SDL_Keycode sym, bool down, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

// The motion and button parts of an SDL event share the same memory, so only the part that belongs
// to the type is filled in.
void pushMouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // The same touch device for every finger; the finger's id alone tells them apart.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Keys held, the tilt and the close request are not reset here. The result is a copy, while the
// caller's frame is updated in place.
InputFrame nextFrame(SdlWindow& w, InputFrame& in) {
    in.pointers.clear();
    in.keysDown.clear();
    in.backDown = false;
    w.poll(in);
    return in;
}

TEST(SdlWindow, TurnsKeysMouseAndFingersIntoTheFramesInput) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    InputFrame in;
    // Polled away now so that it can't mix with the events pushed below.
    nextFrame(*window, in);  // whatever the window manager sent at opening
    const glm::ivec2 size = window->size();

    pushKey(SDLK_w, true);
    pushKey(SDLK_LEFT, true);
    pushKey(SDLK_ESCAPE, true);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
    pushMouse(SDL_MOUSEMOTION, 0, 110, 210);
    pushFinger(SDL_FINGERDOWN, 42, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 43, 0.75f, 0.5f);
    nextFrame(*window, in);
    // Compared as a set, so the order of the presses doesn't matter. Escape counts as a key and as
    // the back key at once.
    EXPECT_EQ(in.keysDown, (std::set<std::string>{"w", "left", "escape"}));
    EXPECT_TRUE(in.keysHeld.count("w"));
    EXPECT_TRUE(in.backDown);
    // The mouse's press and move, then the two fingers, in the order they were pushed.
    ASSERT_EQ(in.pointers.size(), 4u);
    EXPECT_EQ(in.pointers[0].id, 0);
    EXPECT_EQ(in.pointers[0].kind, PointerEvent::Down);
    EXPECT_EQ(in.pointers[1].kind, PointerEvent::Move);
    // The mouse has id 0 and the fingers are numbered from 1 in order of arrival, whatever SDL's
    // own ids (42 and 43) are.
    EXPECT_EQ(in.pointers[2].id, 1);
    EXPECT_EQ(in.pointers[3].id, 2);
    // Fractions become pixels: at a width of 800, 0.5 would be 400.
    EXPECT_NEAR(in.pointers[2].pos.x, 0.5f * float(size.x), 0.5f);
    EXPECT_NEAR(in.pointers[2].pos.y, 0.25f * float(size.y), 0.5f);

    // Held keys stay held across frames; "went down" lasts one frame.
    pushKey(SDLK_LEFT, false);
    // Pushed before the mouse's release, so it comes first in the frame.
    pushFinger(SDL_FINGERUP, 42, 0.5f, 0.25f);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 210);
    nextFrame(*window, in);
    EXPECT_TRUE(in.keysDown.empty());
    EXPECT_FALSE(in.backDown);
    EXPECT_TRUE(in.keysHeld.count("w"));
    EXPECT_FALSE(in.keysHeld.count("left"));
    ASSERT_EQ(in.pointers.size(), 2u);
    EXPECT_EQ(in.pointers[0].id, 1);
    EXPECT_EQ(in.pointers[0].kind, PointerEvent::Up);
    EXPECT_EQ(in.pointers[1].id, 0);
    EXPECT_EQ(in.pointers[1].kind, PointerEvent::Up);

    // A new finger takes the free id 1 again, not 3.
    pushFinger(SDL_FINGERDOWN, 44, 0.1f, 0.1f);
    nextFrame(*window, in);
    ASSERT_EQ(in.pointers.size(), 1u);
    EXPECT_EQ(in.pointers[0].id, 1);

    // Desktop tilt: E leans the device right (gravity's x goes positive), Q left.
    EXPECT_FLOAT_EQ(in.tilt.x, 0.0f);
    pushKey(SDLK_e, true);
    nextFrame(*window, in);
    EXPECT_GT(in.tilt.x, 0.4f);
    // Leaning turns the gravity vector without changing its length.
    EXPECT_NEAR(glm::length(in.tilt), 1.0f, 1e-5f);
    // E is let go in the same frame as Q goes down, so that the two don't pull against each other.
    pushKey(SDLK_e, false);
    pushKey(SDLK_q, true);
    nextFrame(*window, in);
    EXPECT_LT(in.tilt.x, -0.4f);
    pushKey(SDLK_q, false);
    nextFrame(*window, in);
    EXPECT_FLOAT_EQ(in.tilt.x, 0.0f);

    // The platform back key, and closing the window.
    pushKey(SDLK_AC_BACK, true, SDL_SCANCODE_AC_BACK);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Back and close arrive in one poll, and neither may hide the other.
    nextFrame(*window, in);
    EXPECT_TRUE(in.backDown);
    EXPECT_TRUE(in.closeRequested);
}

}  // namespace
