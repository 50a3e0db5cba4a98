/*
 * Sorts the single words of a scenario line by form, as number, quoted text, component name or
 * object path, from the text alone and without asking whether the thing named exists.
 */
#include "core/ScenarioWords.h"

#include <string_view>

#include "core/Numbers.h"

namespace ch::scenario {

std::optional<double> number(const std::string& w) {
    std::string_view v(w);
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    return parseNumber(v);
}

std::optional<long> integer(const std::string& w) {
    const auto v = parseInteger(w);
    if (!v) return std::nullopt;
    return static_cast<long>(*v);
}

bool quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }

std::string unquoted(const std::string& w) { return quoted(w) ? w.substr(1) : w; }

// Dots inside the brackets belong to the path, so the search for the separator starts at the ']':
// "Door[A/B.1].open" gives "Door[A/B.1]" and "open". When only the bracket check at the end fails,
// cls and member have already been overwritten.
bool splitDotted(const std::string& w, std::string& cls, std::string& member) {
    const size_t close = w.find(']');
    const size_t dot = w.find('.', close == std::string::npos ? 0 : close);
    if (dot == std::string::npos || dot == 0 || dot + 1 == w.size()) return false;
    cls = w.substr(0, dot);
    member = w.substr(dot + 1);
    const size_t open = cls.find('[');
    if (open == std::string::npos) return close == std::string::npos;
    return open > 0 && close == cls.size() - 1 && close > open + 1;
}

bool bareComponent(const std::string& w) {
    const size_t open = w.find('[');
    if (open == std::string::npos) return !w.empty() && w.find('.') == std::string::npos && w.find(']') == std::string::npos;
    // At least one character must stand between the brackets, and a dot may come only after the
    // '['.
    return open > 0 && w.back() == ']' && w.size() > open + 2 && w.find('.', 0) > open &&
           w.find(']') == w.size() - 1;
}

bool objectPath(const std::string& w) { return w.size() > 1 && w[0] == '/' && w.back() != '/'; }

bool namesObject(const std::string& w) {
    std::string a, b;
    return objectPath(w) || splitDotted(w, a, b) || bareComponent(w);
}

}  // namespace ch::scenario
