/*
 * Keeps the key table and answers questions about it: which row belongs to an action, whether a
 * key works it, and how a key is printed.
 */
#include "core/KeyBindings.h"

#include <cctype>

namespace ch::Keys {

// In the order of Action.
const std::vector<KeyBinding>& all() {
    static const std::vector<KeyBinding> rows{
        {"gas", {"up", "w"}},
        {"brake (reverse at a standstill)", {"down", "s"}},
        {"steer left", {"left", "a"}},
        {"steer right", {"right", "d"}},
        {"handbrake", {"space"}},
        {"tilt the phone left (tilt steering)", {"q"}},
        {"tilt the phone right (tilt steering)", {"e"}},
        {"back", {"escape"}},
        {"fullscreen on and off", {"f11"}},
    };
    return rows;
}

// The action's number is the row index, unchecked, so the enum and the table must change together.
const KeyBinding& of(Action a) { return all()[size_t(a)]; }

bool is(Action a, const std::string& key) {
    for (const std::string& k : of(a).keys)
        if (k == key) return true;
    return false;
}

bool anyHeld(Action a, const std::set<std::string>& held) {
    for (const std::string& k : of(a).keys)
        if (held.count(k)) return true;
    return false;
}

std::string label(const std::string& key) {
    std::string out = key;
    // The cast matters because toupper is undefined for negative char values.
    if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    // A digit in second place marks a function key, so all of it is raised; "space" only becomes
    // "Space".
    if (out.size() > 1 && std::isdigit(static_cast<unsigned char>(out[1])))  // f11
        for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace ch::Keys
