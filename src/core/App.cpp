/*
 * Thin calls onto the running engine; each throws std::logic_error through Engine::current() when
 * there is none.
 */
#include "core/App.h"

#include <cstdio>

#include "core/Engine.h"
#include "core/OpenAddress.h"

namespace ch::App {

// Only raises a flag: the frame under way finishes, and Engine::frame returns at once from then
// on.
void quit() { Engine::current().quitRequested = true; }
bool quitRequested() { return Engine::current().quitRequested; }

// A tap that opens nothing says so on screen as well as in the log.
void openAddress(const std::string& address) {
    Engine& e = Engine::current();
    std::string error;
    if (!isOpenableAddress(address, error)) {
        std::fprintf(stderr, "crudehaul: not opening %s\n", error.c_str());
        e.showNotice("Could not open the link");
        return;
    }
    // Recorded before the headless check, so a run that launches nothing still shows what was
    // asked for.
    e.openedAddresses.push_back(address);
    if (e.config().headless) return;
    if (!openAddressExternally(address, error)) {
        std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
        e.showNotice("Could not open the link: no program to open it with");
    }
}

std::time_t now() { return Engine::current().localNow(); }

}  // namespace ch::App
