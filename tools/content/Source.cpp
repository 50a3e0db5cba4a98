/*
 * Parses a YAML file and hands out checked values from its tree. The path travels with the root,
 * so the accessors can name the file when a value is bad. They all report through fail, which
 * throws SourceError, so a caller gets a usable value or an exception.
 */
#include "Source.h"

#include <fstream>
#include <sstream>

#include "core/Numbers.h"

namespace ch::content {

SourceFile SourceFile::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return SourceFile{path, YAML::Load(text.str())};
    } catch (const YAML::Exception& e) {
        throw SourceError(path + ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1) +
                          ": " + e.msg);
    }
}

void SourceFile::fail(const YAML::Node& at, const std::string& what) const {
    // An undefined node has no mark to ask for, so the null mark, whose line is -1, stands in and
    // only the path is named.
    const YAML::Mark m = at ? at.Mark() : YAML::Mark::null_mark();
    if (m.line < 0) throw SourceError(path + ": " + what);
    throw SourceError(path + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1) + ": " + what);
}

const YAML::Node SourceFile::need(const YAML::Node& map, const char* key) const {
    if (!map.IsMap()) fail(map, std::string("expected a map with '") + key + "'");
    // Indexing through a const node does not add the key. A key written with a null value still
    // counts as present.
    const YAML::Node v = map[key];
    if (!v) fail(map, std::string("missing '") + key + "'");
    return v;
}

double SourceFile::number(const YAML::Node& n) const {
    if (!n.IsScalar()) fail(n, "expected a number");
    const auto v = parseNumber(n.Scalar());
    if (!v) fail(n, "expected a number, got \"" + n.Scalar() + "\"");
    return *v;
}

std::string SourceFile::text(const YAML::Node& n) const {
    if (!n.IsScalar()) fail(n, "expected a text");
    return n.Scalar();
}

vec3 SourceFile::point(const YAML::Node& n, bool* pinned) const {
    if (!n.IsSequence() || (n.size() != 2 && n.size() != 3)) fail(n, "expected [x, z] or [x, y, z]");
    if (pinned) *pinned = n.size() == 3;
    // Without a height y is 0, so [3, 7] gives (3, 0, 7); only `pinned` tells it from a written 0.
    if (n.size() == 2) return vec3(float(number(n[0])), 0.0f, float(number(n[1])));
    return vec3(float(number(n[0])), float(number(n[1])), float(number(n[2])));
}

}  // namespace ch::content
