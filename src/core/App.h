#pragma once
// Application-level platform calls.
#include <ctime>
#include <optional>
#include <string>

namespace ch::App {
void quit();
bool quitRequested();
// Opens http, https and market addresses in the platform's browser or store;
// anything else is refused with a message. Headless runs only record it.
void openAddress(const std::string& address);
// The current local date-time, to the second (simulated in headless runs).
std::time_t now();
}  // namespace ch::App
