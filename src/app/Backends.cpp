#include "app/Backends.h"

#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/HeadlessWindow.h"

namespace ch {

bool createBackends(bool headless, Backends& out, std::string& error) {
    if (!headless) {
        error = "the desktop window is not built yet; run with --headless";
        return false;
    }
    out.window = std::make_unique<HeadlessWindow>();
    out.renderer = std::make_unique<HeadlessRenderer>();
    return true;
}

void startAudio(Backends&, bool) {}

}  // namespace ch
