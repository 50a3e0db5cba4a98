#include "app/Backends.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/bullet/BulletPhysicsWorld.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"

namespace ch {

bool createBackends(bool headless, glm::ivec2 size, Backends& out, std::string& error) {
    if (headless) {
        out.window = std::make_unique<HeadlessWindow>(size);
        out.renderer = std::make_unique<HeadlessRenderer>();
    } else {
        out.window = createDesktopWindow(error, size);
        if (!out.window) return false;
        // The renderer draws into the context the window made.
        out.renderer = createGlRenderer(error);
        if (!out.renderer) return false;
    }
    out.physics = createBulletWorld();
    return true;
}

void startAudio(Backends& b, bool headless) {
    if (headless) return;
    // Make every clip now (music on a worker) so no frame pays for it later.
    AudioLibrary::prepareAll();
    b.audio = SdlAudioDevice::open(Audio::mixer());
}

}  // namespace ch
