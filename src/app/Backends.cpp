#include "app/Backends.h"

#include "core/Machine.h"

#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSystem.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/sdl/SdlWindow.h"

#include <cstdlib>
#include <string>

namespace ch {

namespace {
// Mesa's software rasteriser starts a thread per CPU of the machine, not per
// CPU this process may run on: pinned to two cores, a dozen threads would
// take turns on them. Tell it the real number, unless the player already did.
void fitSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    setenv("LP_NUM_THREADS", std::to_string(usableProcessors()).c_str(), 0);
}
}  // namespace

bool createBackends(bool headless, glm::ivec2 size, Backends& out, std::string& error) {
    if (headless) {
        out.window = std::make_unique<HeadlessWindow>(size);
        out.renderer = std::make_unique<HeadlessRenderer>();
    } else {
        fitSoftwareRasteriserThreads();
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
    b.audio = SdlAudioDevice::open(Audio::mixer());
}

void prepareSounds(bool headless) {
    if (headless) return;
    // Every clip (music on a worker), so no later frame pays for one; a clip
    // asked for before then is made when asked.
    AudioLibrary::prepareAll();
}

}  // namespace ch
