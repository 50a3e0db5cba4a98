#pragma once
// The desktop's keys: one row for each thing a key does. The game reads the
// keys by these names (SDL's key names in lower case) and the man page lists
// these rows, so what the page says is what the keys do.
#include <set>
#include <string>
#include <vector>

namespace ch {

struct KeyBinding {
    const char* does;               // "gas", "steer left"
    std::vector<std::string> keys;  // "up", "w"
};

namespace Keys {

enum Action { Gas, Brake, SteerLeft, SteerRight, Handbrake, TiltLeft, TiltRight, Back, Fullscreen };

// Every row, in the order the player learns them.
const std::vector<KeyBinding>& all();
const KeyBinding& of(Action a);
bool is(Action a, const std::string& key);
bool anyHeld(Action a, const std::set<std::string>& held);
// A key as printed on it: "Up", "W", "Space", "F11".
std::string label(const std::string& key);

}  // namespace Keys
}  // namespace ch
