// A model file is a map with one key, `parts`: a list of maps with
//   primitive: box | cylinder | sphere | plane | cone | wedge   (required)
//   size: [x, y, z]        position: [x, y, z]     rotation: [x, y, z] (degrees)
//   color: [r, g, b] | [r, g, b, a] | "#rrggbb" | "#rrggbbaa"
//   tint: true|false       texture: file under content/textures/
#include "backends/yaml/ModelFile.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>

#include "backends/yaml/YamlDocument.h"
#include "core/ContentLimits.h"
#include "core/LoadError.h"
#include "core/PrintableText.h"
#include "core/TextFile.h"
#include "core/mesh/Model.h"

namespace ch {

namespace {

SourcePos posOf(const std::string& file, const YAML::Node& n) {
    const YAML::Mark m = n.Mark();
    if (m.line < 0) return {file, 0, 0};
    return {file, m.line + 1, m.column + 1};
}

// Decodes to double first, so that a value too large for a float still reaches the magnitude test
// and is quoted in the message, before the narrowing cast at the end.
float number(const std::string& file, const YAML::Node& n, const char* what) {
    if (!n.IsScalar()) throw LoadError(posOf(file, n), std::string(what) + " must be a number");
    double v;
    if (!YAML::convert<double>::decode(n, v))
        throw LoadError(posOf(file, n), std::string(what) + " must be a number, not " + quotedText(n.Scalar()));
    if (!limits::numberFits(v))
        throw LoadError(posOf(file, n), std::string(what) + " must be a number " + limits::kMagnitudeText + ", not " + quotedText(n.Scalar()));
    return float(v);
}

// The size is tested before indexing, so a list of two or four numbers fails as a whole, at the
// list's position. A bad element is reported at its own position, under the same `what`.
vec3 vector3(const std::string& file, const YAML::Node& n, const char* what) {
    if (!n.IsSequence() || n.size() != 3)
        throw LoadError(posOf(file, n), std::string(what) + " must be a list of 3 numbers");
    return vec3(number(file, n[0], what), number(file, n[1], what), number(file, n[2], what));
}

// Returns -1 for a character that is no hex digit, which colour() uses to reject the whole string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

vec4 colour(const std::string& file, const YAML::Node& n) {
    if (n.IsScalar()) {
        const std::string s = n.Scalar();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            vec4 c(1.0f);
            bool ok = true;
            // `i` steps over pairs of digits behind the '#'. With 7 characters it takes 0, 2, 4
            // and fills three components, leaving alpha at 1; with 9 it also takes 6 and fills
            // alpha. "#ff8000" becomes 255/255 = 1, 128/255 = about 0.502, and 0.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                // A bad digit makes this component meaningless, but the loop can run on: `c` is
                // returned only while `ok` has held for both digits of each pair.
                ok = ok && hi >= 0 && lo >= 0;
                c[int(i / 2)] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) return c;
        }
        throw LoadError(posOf(file, n), "color must be [r, g, b], [r, g, b, a] or \"#rrggbb\", not \"" + s + "\"");
    }
    if (!n.IsSequence() || (n.size() != 3 && n.size() != 4))
        throw LoadError(posOf(file, n), "color must be [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    // Starts at 1 so that a list of three leaves alpha opaque. List components are taken as
    // written, without division by 255.
    vec4 c(1.0f);
    for (size_t i = 0; i < n.size(); ++i) c[int(i)] = number(file, n[i], "color");
    return c;
}

// Keys may come in any order, and those left out keep the defaults of ModelPart. The first problem
// throws out of the whole parse, unlike in scene files, where parsing goes on and gathers more.
ModelPart part(const std::string& file, const YAML::Node& n) {
    if (!n.IsMap()) throw LoadError(posOf(file, n), "a part is a map with at least 'primitive'");
    ModelPart p;
    bool havePrimitive = false;
    for (auto it = n.begin(); it != n.end(); ++it) {
        // The "" fallback turns a key that is not text into an empty name, which ends in the
        // unknown key error below with a position, instead of a conversion exception from
        // yaml-cpp.
        const std::string key = it->first.as<std::string>("");
        const YAML::Node v = it->second;  // the iterator hands out a temporary pair
        if (key == "primitive") {
            if (!v.IsScalar() || !primitiveFromName(v.Scalar(), p.primitive))
                throw LoadError(posOf(file, v), "unknown primitive \"" + (v.IsScalar() ? v.Scalar() : std::string()) +
                                                    "\" (expected box, cylinder, sphere, plane, cone or wedge)");
            havePrimitive = true;
        } else if (key == "size") {
            p.size = vector3(file, v, "size");
        } else if (key == "position") {
            p.position = vector3(file, v, "position");
        } else if (key == "rotation") {
            p.rotation = vector3(file, v, "rotation");
        } else if (key == "color") {
            p.color = colour(file, v);
        } else if (key == "tint") {
            // Compared as text, because yaml-cpp's own bool conversion would also take words such
            // as "yes" and "on".
            if (!v.IsScalar() || (v.Scalar() != "true" && v.Scalar() != "false"))
                throw LoadError(posOf(file, v), "tint must be true or false");
            p.tint = v.Scalar() == "true";
        } else if (key == "texture") {
            if (!v.IsScalar()) throw LoadError(posOf(file, v), "texture must be a file name");
            p.texture = v.Scalar();
        } else {
            throw LoadError(posOf(file, it->first),
                            "unknown key '" + key + "' (expected primitive, size, position, rotation, color, tint, texture)");
        }
    }
    // Can be judged only after the loop, since 'primitive' may be the last key of the map.
    if (!havePrimitive) throw LoadError(posOf(file, n), "part without 'primitive'");
    return p;
}

}  // namespace

Model parseModelText(const std::string& text, const std::string& file) {
    const YAML::Node doc = loadYamlDocument(text, file);
    if (!doc.IsMap()) throw LoadError(posOf(file, doc), "a model file is a map with the key 'parts'");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string key = it->first.as<std::string>("");
        if (key != "parts") throw LoadError(posOf(file, it->first), "unknown key '" + key + "' (expected parts)");
    }
    const YAML::Node parts = doc["parts"];
    if (!parts.IsSequence() || parts.size() == 0)
        throw LoadError(posOf(file, parts.IsDefined() ? parts : doc), "'parts' must be a list of at least one part");
    // Tested before the loop, so a list that is too long is refused without reading its parts.
    if (parts.size() > kModelPartLimit)
        throw LoadError(posOf(file, parts), std::to_string(parts.size()) + " parts, more than the " +
                                                std::to_string(kModelPartLimit) + " a model may have");
    Model m;
    size_t vertices = 0;
    for (const YAML::Node& n : parts) {
        m.parts.push_back(part(file, n));
        // Adds up what the parts' unit meshes hold. The test follows each part, so the error
        // points at the one that crosses the limit: with a limit of 100 and parts of 40 vertices,
        // the third brings 120 and is named.
        vertices += unitMesh(m.parts.back().primitive).vertexCount();
        if (vertices > kModelVertexLimit)
            throw LoadError(posOf(file, n), "more than the " + std::to_string(kModelVertexLimit) +
                                                " vertices a model may have, from this part on");
    }
    return m;
}

// The path doubles as the file label in messages. A file that cannot be read has no line to point
// at, so its error carries the path and the reader's reason.
Model parseModelFile(const std::string& path) {
    ReadRefusal refusal;
    const auto text = readTextFile(path, refusal);
    if (!text) throw LoadError(path + ": cannot open model file (" + refusal.why + ")");
    return parseModelText(*text, path);
}

}  // namespace ch
