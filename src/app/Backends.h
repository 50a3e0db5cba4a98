#pragma once
// Picks the desktop or the headless window, renderer, physics and audio. The
// backends without a choice (content format, fonts, image files, truck
// physics, ad networks) register themselves with the core (core/Backend.h).
#include "app/Layer.h"

#include <memory>
#include <string>

#include "core/physics/PhysicsWorld.h"
#include "core/Renderer.h"
#include "core/Window.h"
#include "backends/sdl/SdlAudioDevice.h"

namespace ch {

struct Backends {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<SdlAudioDevice> audio;  // none in headless runs
};

// False with a one-line message when the desktop window cannot be opened.
bool createBackends(bool headless, glm::ivec2 size, Backends& out, std::string& error);
// Opens the sound device (desktop) or none (headless).
void startAudio(Backends& b, bool headless);
// Makes every sound clip; called once the first picture is up, so the boot
// card does not wait for the synthesiser.
void prepareSounds(bool headless);

}  // namespace ch
