// Ad files, content/ads/*.yaml: a game, its store address and colours, and
// its creatives (format, line, action). content/ads/README.md has the format.
#include "backends/yaml/AdFile.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <set>

#include "backends/yaml/YamlDocument.h"
#include "core/LoadError.h"

namespace ch {

namespace {

// yaml-cpp counts lines and columns from 0 and marks an unknown place with negative numbers, hence
// the + 1 and the fallback to 1. It never returns, so the checks that call it need no else branch.
[[noreturn]] void fail(const std::string& file, const YAML::Node& n, const std::string& what) {
    const YAML::Mark m = n.Mark();
    throw LoadError(SourcePos{file, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1}, what);
}

std::string text(const std::string& file, const YAML::Node& n, const std::string& key) {
    if (!n.IsScalar()) fail(file, n, "'" + key + "' must be a text");
    return n.Scalar();
}

// Refuses misspelt keys, so that 'icn' is reported instead of quietly leaving the icon at its
// default. A key that is itself a list or map counts as "", which no caller allows, so it is
// refused as well.
void onlyKeys(const std::string& file, const YAML::Node& map, const std::set<std::string>& keys,
              const std::string& what) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string k = it->first.IsScalar() ? it->first.Scalar() : "";
        if (!keys.count(k)) fail(file, it->first, "unknown key '" + k + "' in " + what);
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Components are scaled from 0..255 to 0..1, and alpha is 1 unless a fourth pair is given:
// "#ff8000" becomes about (1, 0.502, 0, 1).
vec4 colour(const std::string& file, const YAML::Node& n, const std::string& key) {
    const std::string s = text(file, n, key);
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        fail(file, n, "'" + key + "' must be a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    float v[4] = {0, 0, 0, 1};
    // i steps through the digit pairs after the '#' and k through the components. The size check
    // above keeps both s[i + 1] and v[k] in range: 7 characters fill three components, 9 fill
    // four.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) fail(file, n, "'" + key + "' has a character that is not a hex digit: \"" + s + "\"");
        v[k] = float(hi * 16 + lo) / 255.0f;
    }
    return {v[0], v[1], v[2], v[3]};
}

// Takes the first character of each of the first two words, in upper case: "space truck race"
// gives "ST" and "Solo" gives "S". Only a space starts a new word.
std::string initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == ' ') {
            start = true;
        } else if (start && out.size() < 2) {
            // The cast matters because toupper is undefined for negative values, which a plain
            // char can hold.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        } else {
            start = false;
        }
    }
    return out;
}

}  // namespace

// What the whole file shares is gathered in base, and each creative starts as a copy of it, so the
// returned entries do not depend on each other. The first problem throws, so a file yields all its
// creatives or none.
std::vector<AdCreative> parseAdText(const std::string& source, const std::string& path) {
    const YAML::Node doc = loadYamlDocument(source, path);
    if (!doc.IsMap()) fail(path, doc, "an ad file is a map with 'game', 'store', 'colors' and 'creatives'");
    onlyKeys(path, doc, {"game", "icon", "store", "test", "colors", "creatives"}, "an ad file");
    // These four have no default. Without 'icon' the game's initials are used, and without 'test'
    // the field keeps the value AdCreative gives it.
    for (const char* k : {"game", "store", "colors", "creatives"})
        if (!doc[k]) fail(path, doc, std::string("missing '") + k + "'");

    AdCreative base;
    base.source = path;
    base.game = text(path, doc["game"], "game");
    base.store = text(path, doc["store"], "store");
    base.icon = doc["icon"] ? text(path, doc["icon"], "icon") : initials(base.game);
    if (const YAML::Node t = doc["test"]) {
        // Compared as plain text, so only these two spellings pass; "yes" or "True" is refused.
        const std::string v = text(path, t, "test");
        if (v != "true" && v != "false") fail(path, t, "'test' must be true or false");
        base.test = v == "true";
    }
    const YAML::Node colors = doc["colors"];
    if (!colors.IsMap()) fail(path, colors, "'colors' must be a map of background, accent and text");
    onlyKeys(path, colors, {"background", "accent", "text"}, "'colors'");
    for (const char* k : {"background", "accent", "text"})
        if (!colors[k]) fail(path, colors, std::string("'colors' is missing '") + k + "'");
    base.background = colour(path, colors["background"], "background");
    base.accent = colour(path, colors["accent"], "accent");
    base.text = colour(path, colors["text"], "text");

    const YAML::Node list = doc["creatives"];
    if (!list.IsSequence() || list.size() == 0) fail(path, list, "'creatives' must be a non-empty list");
    std::vector<AdCreative> out;
    for (const YAML::Node& c : list) {
        if (!c.IsMap()) fail(path, c, "a creative must be a map with 'format' and 'line'");
        onlyKeys(path, c, {"format", "line", "action"}, "a creative");
        if (!c["format"]) fail(path, c, "a creative without 'format'");
        if (!c["line"]) fail(path, c, "a creative without 'line'");
        AdCreative a = base;
        const std::string f = text(path, c["format"], "format");
        if (f == "banner") a.format = AdFormat::Banner;
        else if (f == "interstitial") a.format = AdFormat::Interstitial;
        else if (f == "video") a.format = AdFormat::Video;
        else fail(path, c["format"], "'format' must be banner, interstitial or video, got '" + f + "'");
        a.line = text(path, c["line"], "line");
        // Only a missing action becomes INSTALL; an empty text written in the file is kept as it
        // is.
        a.action = c["action"] ? text(path, c["action"], "action") : "INSTALL";
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace ch
