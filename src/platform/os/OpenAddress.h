#pragma once
// Hands a web or store address to the desktop's opener (xdg-open), without a shell.
#include <string>

namespace ch {

// True for http://, https:// and market:// addresses with something after the
// scheme and no blank, control or non-ASCII character; otherwise false and `error` says why.
bool isOpenableAddress(const std::string& address, std::string& error);

// Starts xdg-open on the address and returns at once; the child is reaped in the
// background. False with `error` set if the address is refused or nothing could be started.
bool openAddressExternally(const std::string& address, std::string& error);

}  // namespace ch
