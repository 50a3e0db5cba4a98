#pragma once
// Hands a web or store address to the platform's opener. The check of an
// address is the core's; the opener is the backend's (xdg-open on the
// desktop, a new tab in the browser), as DateTimeText is.
#include <string>

namespace ch {

// True for http://, https:// and market:// addresses with something after the
// scheme and no blank, control or non-ASCII character; otherwise false and `error` says why.
bool isOpenableAddress(const std::string& address, std::string& error);
// The address as it may be shown on one line of a message (control and
// non-ASCII bytes as \xNN).
std::string printableAddress(const std::string& address);

// Starts the opener on the address and returns at once. False with `error`
// set if the address is refused or nothing could be started.
bool openAddressExternally(const std::string& address, std::string& error);

// What the player should read when an opener started earlier gave up (no
// browser, no store app), once; empty when nothing failed since the last call.
// Safe to call from the main thread while openers finish in the background.
std::string takeOpenFailure();

}  // namespace ch
