// The browser's opener for the core's OpenAddress calls: a new tab, for the
// same addresses the desktop opens, never a script or data address.
#include "core/OpenAddress.h"

#include <emscripten.h>

#include <utility>

namespace ch {

namespace {
std::string lastFailure;

// The page was given only a checked address; "noopener" keeps the new tab
// from reaching back into the game.
EM_JS(int, webOpenTab, (const char* address), {
    try {
        var w = window.open(UTF8ToString(address), "_blank", "noopener");
        // With noopener the browser may return null even when it opened the tab.
        return 1;
    } catch (e) {
        return 0;
    }
});
}  // namespace

bool openAddressExternally(const std::string& address, std::string& error) {
    if (!isOpenableAddress(address, error)) return false;
    if (!webOpenTab(address.c_str())) {
        error = "the browser refused to open \"" + printableAddress(address) + "\"";
        lastFailure = "Could not open the link: the browser blocked it";
        return false;
    }
    return true;
}

std::string takeOpenFailure() { return std::exchange(lastFailure, std::string()); }

}  // namespace ch
