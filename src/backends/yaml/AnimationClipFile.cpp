// Animation files, content/animations/NAME.yaml. Either a list of clips:
//
//   clips:
//     - name: TruckCome            # played by this name
//       wrap: once                 # once (default), loop or pingpong
//       length: 2.5                # seconds; default: the last key time
//       tracks:
//         - property: position     # position, rotation (local Euler degrees), scale,
//                                  # uiPosition (UI rect, reference pixels) or color
//           path: Cab/Door         # a child of the animated object; default: the object
//           interpolation: smooth  # linear (default), smooth or step
//           keys:
//             - { time: 0, value: [0, 0, -18] }
//             - { time: 2.5, value: [0, 0, 0] }
//
// or one clip at the top level (wrap, length, tracks), named after the file.
// Values have 3 numbers (2 for uiPosition, 3 or 4 or "#rrggbb[aa]" for color;
// scale also takes one number for all axes). Key times start at 0 or later and
// strictly increase.
#include "backends/yaml/AnimationClipFile.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "backends/yaml/YamlDocument.h"
#include "core/ContentLimits.h"
#include "core/LoadError.h"
#include "core/Numbers.h"
#include "core/PrintableText.h"
#include "core/TextFile.h"

namespace ch {

namespace {

std::string shortNumber(float v) { return formatNumber(v); }

// Walks the document downwards: file() calls clip(), which calls track(), which calls value() for
// each key. Each step checks the shape of its node before reading from it, and the first problem
// throws out of the whole walk, so a caller never receives a partly filled set.
class ClipParser {
public:
    explicit ClipParser(std::string file) : file_(std::move(file)) {}

    // With 'clips', no other key may stand at the top level and each clip must name itself,
    // because the empty default passed down is refused by clip(). Without it, the document itself
    // is read as the only clip, and defaultName fills in for a missing 'name'.
    AnimationClipSet file(const YAML::Node& doc, const std::string& defaultName) {
        AnimationClipSet set;
        set.file = file_;
        if (!doc.IsMap()) fail(doc, "an animation file is a map with 'clips' (or one clip's 'tracks')");
        if (doc["clips"]) {
            keys(doc, {"clips"}, "animation file");
            const YAML::Node list = doc["clips"];
            if (!list.IsSequence() || list.size() == 0) fail(list, "'clips' must be a list of clips");
            std::set<std::string> seen;
            for (const YAML::Node& c : list) {
                set.clips.push_back(clip(c, ""));
                // insert reports false for a name already seen, so the error points at the later
                // of the two clips.
                if (!seen.insert(set.clips.back().name).second)
                    fail(c, "a second clip named '" + set.clips.back().name + "'");
            }
        } else {
            set.clips.push_back(clip(doc, defaultName));
        }
        return set;
    }

private:
    // Marks count from 0 and are negative when the place is unknown; the reported position counts
    // from 1 and falls back to 1.
    [[noreturn]] void fail(const YAML::Node& n, const std::string& message) const {
        const YAML::Mark m = n.Mark();
        throw LoadError(SourcePos{file_, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1}, message);
    }

    // Throws at the first key outside the allowed set and lists the accepted ones, in alphabetical
    // order because a std::set is sorted. Optional keys rely on this: a misspelt 'lenght' would
    // otherwise leave the default length in force without a word.
    void keys(const YAML::Node& map, const std::set<std::string>& allowed, const char* what) const {
        for (auto it = map.begin(); it != map.end(); ++it) {
            const std::string k = it->first.as<std::string>("");
            if (allowed.count(k)) continue;
            std::string list;
            for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
            fail(it->first, std::string("unknown key '") + k + "' in " + what + " (expected " + list + ")");
        }
    }

    std::string text(const YAML::Node& n, const char* what) const {
        if (!n.IsScalar()) fail(n, std::string("'") + what + "' must be a text");
        return n.Scalar();
    }

    float number(const YAML::Node& n, const char* what) const {
        if (!n.IsScalar()) fail(n, std::string("'") + what + "' must be a number");
        const auto v = parseNumber(n.Scalar());
        // The limit is tested before the conversion to float. The message below mentions the
        // permitted range only if the text did parse as a number, so "abc" and a number that is
        // too large get different explanations.
        if (v && limits::numberFits(*v)) return float(*v);
        fail(n, std::string("'") + what + "' must be a number" + (v ? std::string(" ") + limits::kMagnitudeText : "") +
                    ", got " + quotedText(n.Scalar()));
    }

    AnimationClip clip(const YAML::Node& n, const std::string& defaultName) {
        if (!n.IsMap()) fail(n, "a clip must be a map with 'name' and 'tracks'");
        keys(n, {"name", "wrap", "length", "tracks"}, "clip");
        AnimationClip c;
        if (const YAML::Node name = n["name"]) c.name = text(name, "name");
        else c.name = defaultName;
        // Also catches a 'name' written as an empty text, which does not fall back to defaultName.
        if (c.name.empty()) fail(n, "clip without a 'name'");
        if (const YAML::Node w = n["wrap"]) {
            const std::string s = text(w, "wrap");
            if (s == "once") c.wrap = AnimationWrap::Once;
            else if (s == "loop") c.wrap = AnimationWrap::Loop;
            else if (s == "pingpong") c.wrap = AnimationWrap::PingPong;
            else fail(w, "wrap must be once, loop or pingpong, got \"" + s + "\"");
        }
        const YAML::Node tracks = n["tracks"];
        if (!tracks) fail(n, "clip '" + c.name + "' has no 'tracks'");
        if (!tracks.IsSequence() || tracks.size() == 0) fail(tracks, "'tracks' must be a list of tracks");
        float last = 0;
        for (const YAML::Node& t : tracks) {
            c.tracks.push_back(track(t));
            // keys.back() exists because track() refuses an empty list, and it holds the track's
            // latest time because key times strictly increase. Two tracks ending at 1.5 and 2.5
            // give 2.5.
            last = std::max(last, c.tracks.back().keys.back().time);
        }
        c.length = last;
        // A written length can only extend the clip: with the last key at 2.5, a length of 4 adds
        // 1.5 seconds after it, while 2 is refused because it would cut keys off.
        if (const YAML::Node len = n["length"]) {
            c.length = number(len, "length");
            if (c.length < last) fail(len, "length " + len.Scalar() + " is shorter than the last key time");
        }
        // A clip whose only keys are at time 0 has length 0. That is accepted for a clip played
        // once, but a repeating one needs a period above 0.
        if (c.wrap != AnimationWrap::Once && c.length <= 0) fail(n, "a looping clip needs a length above 0");
        return c;
    }

    // The property is settled before the keys are read, since it decides what form each key's
    // value must take.
    AnimationTrack track(const YAML::Node& n) {
        if (!n.IsMap()) fail(n, "a track must be a map with 'property' and 'keys'");
        keys(n, {"property", "path", "interpolation", "keys"}, "track");
        AnimationTrack t;
        const YAML::Node prop = n["property"];
        if (!prop) fail(n, "track without a 'property'");
        const std::string p = text(prop, "property");
        // The names are compared through propertyName(), so no second spelling of them is kept for
        // matching. A new property must be added to this table before files can use it, and to the
        // message below, which lists the names by hand.
        static const AnimationProperty kAll[] = {AnimationProperty::Position, AnimationProperty::Rotation,
                                                 AnimationProperty::Scale, AnimationProperty::UiPosition,
                                                 AnimationProperty::Color};
        bool found = false;
        for (AnimationProperty a : kAll)
            if (p == propertyName(a)) t.property = a, found = true;
        if (!found) fail(prop, "unknown property \"" + p + "\" (expected position, rotation, scale, uiPosition or color)");
        if (const YAML::Node path = n["path"]) t.path = text(path, "path");
        if (const YAML::Node i = n["interpolation"]) {
            const std::string s = text(i, "interpolation");
            if (s == "linear") t.interpolation = AnimationInterpolation::Linear;
            else if (s == "smooth") t.interpolation = AnimationInterpolation::Smooth;
            else if (s == "step") t.interpolation = AnimationInterpolation::Step;
            else fail(i, "interpolation must be linear, smooth or step, got \"" + s + "\"");
        }
        const YAML::Node ks = n["keys"];
        if (!ks) fail(n, "track without 'keys'");
        if (!ks.IsSequence() || ks.size() == 0) fail(ks, "'keys' must be a list of { time, value }");
        for (const YAML::Node& k : ks) {
            if (!k.IsMap()) fail(k, "a key must be a map { time: T, value: V }");
            keys(k, {"time", "value"}, "key");
            if (!k["time"]) fail(k, "key without a 'time'");
            if (!k["value"]) fail(k, "key without a 'value'");
            AnimationKey key;
            key.time = number(k["time"], "time");
            if (key.time < 0) fail(k["time"], "key times start at 0");
            // Equal times are refused too, so neighbouring keys always have a span above 0 between
            // them: 0, 1, 1 fails at the third key. The first key has nothing to be compared with
            // and only has to be 0 or later.
            if (!t.keys.empty() && key.time <= t.keys.back().time)
                fail(k["time"], "key times must increase (" + k["time"].Scalar() + " after " +
                                    shortNumber(t.keys.back().time) + ")");
            key.value = value(k["value"], t.property);
            t.keys.push_back(key);
        }
        return t;
    }

    // Packs a value of any property into a vec4, with components the property does not use left at
    // 0. A single scalar is accepted only for scale and for a colour in hex form; for the other
    // properties it falls through to the list check and is refused there.
    vec4 value(const YAML::Node& n, AnimationProperty p) const {
        const int want = componentCount(p);
        if (n.IsScalar()) {
            // One number stands for all three axes: 2 becomes (2, 2, 2, 0).
            if (p == AnimationProperty::Scale) return vec4(vec3(number(n, "value")), 0.0f);
            if (p == AnimationProperty::Color) {
                const std::string h = n.Scalar();
                // Each character after '#' is checked before std::stoi sees it, because stoi would
                // accept a sign or stop early at a bad second character, and would throw its own
                // exception type when no digit is found.
                if (h.size() >= 7 && h[0] == '#' && (h.size() == 7 || h.size() == 9) &&
                    h.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                    // i is the position of a pair's first digit: in "#ff8000", byte(3) reads "80",
                    // which is 128 and gives about 0.502.
                    auto byte = [&](size_t i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f; };
                    return vec4(byte(1), byte(3), byte(5), h.size() == 9 ? byte(7) : 1.0f);
                }
                fail(n, "a color is [r, g, b], [r, g, b, a] or \"#rrggbb\", got \"" + h + "\"");
            }
        }
        if (!n.IsSequence()) fail(n, std::string("a ") + propertyName(p) + " value is a list of " + std::to_string(want) + " numbers");
        const int got = static_cast<int>(n.size());
        // A colour may leave out its alpha, so its count is checked separately; the other
        // properties need exactly componentCount() numbers.
        const bool ok = p == AnimationProperty::Color ? (got == 3 || got == 4) : got == want;
        if (!ok) fail(n, std::string("a ") + propertyName(p) + " value has " + std::to_string(want) + " numbers, got " + std::to_string(got));
        vec4 v(0.0f);
        // Set before the loop so that a fourth number replaces it: [1, 0, 0] becomes (1, 0, 0, 1),
        // and [1, 0, 0, 0.5] keeps its 0.5.
        if (p == AnimationProperty::Color) v.w = 1.0f;
        for (int i = 0; i < got; ++i) v[i] = number(n[i], "value");
        return v;
    }

    std::string file_;
};

}  // namespace

AnimationClipSet parseAnimationClipText(const std::string& text, const std::string& fileLabel,
                                        const std::string& defaultName) {
    const YAML::Node doc = loadYamlDocument(text, fileLabel);
    // Errors from fail() already carry their position and pass on unchanged. Exceptions that
    // yaml-cpp throws while nodes are being read are turned into LoadError, so callers have one
    // type to catch for both.
    try {
        return ClipParser(fileLabel).file(doc, defaultName);
    } catch (const LoadError&) {
        throw;
    } catch (const YAML::Exception& e) {
        throw LoadError(SourcePos{fileLabel, e.mark.line + 1, e.mark.column + 1}, e.msg);
    }
}

AnimationClipSet parseAnimationClipFile(const std::string& path, const std::string& defaultName) {
    ReadRefusal refusal;
    const auto text = readTextFile(path, refusal);
    // A file that could not be read has no line to point at, so the error is placed at its start.
    if (!text) throw LoadError(SourcePos{path, 1, 1}, refusal.missing ? "no such animation file" : refusal.why);
    return parseAnimationClipText(*text, path, defaultName);
}

}  // namespace ch
