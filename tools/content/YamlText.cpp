/*
 * Lays out YAML node trees as text, choosing between one-line flow form and indented blocks.
 * Computed numbers become rounded strings before they enter a tree, so the writer itself only
 * copies text. objects and object call each other down through children, components opens the
 * component maps, and plain fields end in value, which measures the one-line form made by flow and
 * scalar. Lines gather in lines_ in call order, so callers must write headings before their
 * contents; text joins them at the end.
 */
#include "YamlText.h"

#include <cmath>

#include "core/Numbers.h"

namespace ch::content {

std::string num(double v) {
    // Small values of either sign leave here, so -0.004 gives "0" and not "-0.00".
    if (std::fabs(v) < 0.005) return "0";
    // The zeros go first and then a bare point: 12.50 becomes 12.5, while 100.00 becomes "100."
    // and then 100. The point stops the loop before it can eat the zeros of 100.
    std::string s = formatFixed(v, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

YAML::Node numNode(double v) { return YAML::Node(num(v)); }

YAML::Node vec(std::initializer_list<double> v) {
    YAML::Node n(YAML::NodeType::Sequence);
    for (double x : v) n.push_back(numNode(x));
    return n;
}

YAML::Node quoted(const std::string& s) {
    YAML::Node n(s);
    // scalar looks for this tag and then quotes the text even where it could stand bare. yaml-cpp
    // gives the same tag to scalars that were quoted in a loaded file, so those keep their quotes.
    n.SetTag("!");
    return n;
}

namespace {
bool plainSafe(const std::string& s) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    if (s == "~" || s == "null" || s == "true" || s == "false") return true;  // meant as written
    // Characters that mean something to YAML at the start of a plain scalar. A leading '-' is a
    // list item only with a space after it, so -5 may stay bare.
    static const std::string special = ":#{}[],&*!|>'\"%@`";
    if (special.find(s.front()) != std::string::npos || (s.front() == '-' && s.size() > 1 && s[1] == ' ')) return false;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if ((s[i] == ':' && s[i + 1] == ' ') || (s[i] == ' ' && s[i + 1] == '#')) return false;
    // Plain texts may land inside [ ] or { }, where a comma or bracket would end them early, so
    // these force quotes wherever they stand.
    for (char c : s)
        if (c == ',' || c == '{' || c == '}' || c == '[' || c == ']' || c == '"' || c == '\n') return false;
    return s.back() != ':';
}
}  // namespace

std::string YamlText::scalar(const YAML::Node& n) const {
    const std::string& s = n.Scalar();
    if (n.Tag() != "!" && plainSafe(s)) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string YamlText::flow(const YAML::Node& n) const {
    if (!n || n.IsNull()) return "~";
    if (n.IsScalar()) return scalar(n);
    std::string out;
    if (n.IsSequence()) {
        out = "[";
        for (size_t i = 0; i < n.size(); ++i) out += (i ? ", " : "") + flow(n[i]);
        return out + "]";
    }
    // Without this case an empty map would come out as braces with two blanks between them.
    if (n.size() == 0) return "{}";
    out = "{ ";
    bool first = true;
    for (auto it = n.begin(); it != n.end(); ++it) {
        out += (first ? "" : ", ") + it->first.Scalar() + ": " + flow(it->second);
        first = false;
    }
    return out + " }";
}

void YamlText::value(const std::string& key, const YAML::Node& v, int indent) {
    const std::string pad(size_t(indent), ' ');
    std::string one = pad + key + ": " + flow(v);
    // Only sequences are broken here; a scalar or map that is too wide still goes out as one line.
    if (int(one.size()) <= width_ || !v.IsSequence()) {
        lines_.push_back(one);
        return;
    }
    // Break a long list after its commas, the rest under the first item.
    const std::string cont(pad.size() + key.size() + 3, ' ');
    std::string cur = pad + key + ": [";
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string piece = flow(v[i]) + (i + 1 < v.size() ? "," : "]");
        // A first item wider than the limit stays beside the bracket, so no line ends in a bare
        // '['. Later items line up under it: at indent 4 the key "nodes" gives 4 + 5 + 3 = 12
        // blanks.
        if (int(cur.size() + piece.size()) > width_ && cur.back() != '[') {
            lines_.push_back(cur);
            cur = cont + piece;
        } else {
            cur += (cur.back() == '[' ? "" : " ") + piece;
        }
    }
    lines_.push_back(cur);
}

void YamlText::components(const YAML::Node& map, int indent, bool overrides) {
    const std::string pad(size_t(indent), ' ');
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string key = it->first.Scalar();
        const std::string one = pad + key + ": " + flow(it->second);
        if (int(one.size()) <= width_ || !it->second.IsMap()) {
            value(key, it->second, indent);
            continue;
        }
        lines_.push_back(pad + key + ":");
        for (auto f = it->second.begin(); f != it->second.end(); ++f) {
            const std::string fk = f->first.Scalar();
            // Only an entry under overrides can hold a whole component map or child list, and
            // these get blocks of their own. The nested call passes false, so the fields below are
            // written as ordinary components.
            if (overrides && fk == "components" && f->second.IsMap()) {
                lines_.push_back(pad + "  components:");
                components(f->second, indent + 4, false);
            } else if (overrides && fk == "children" && f->second.IsSequence()) {
                lines_.push_back(pad + "  children:");
                objects(f->second, indent + 4);
            } else {
                value(fk, f->second, indent + 2);
            }
        }
    }
}

void YamlText::object(const YAML::Node& obj, int indent) {
    const std::string pad(size_t(indent), ' ');
    const size_t start = lines_.size();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string key = it->first.Scalar();
        const YAML::Node v = it->second;  // a copy: the iterator hands out a temporary
        if (key == "children" && v.IsSequence()) {
            lines_.push_back(pad + "  children:");
            objects(v, indent + 4);
        } else if ((key == "components" || key == "overrides") && v.IsMap()) {
            lines_.push_back(pad + "  " + key + ":");
            components(v, indent + 4, key == "overrides");
        } else {
            value(key, v, indent + 2);
        }
    }
    // Every key was written two blanks deeper than the dash, so whichever came first can carry it:
    // at indent 4, six blanks and "name" become four blanks, "- " and "name". An empty object
    // wrote no line, and the size test keeps its dash off a line that does not exist.
    if (lines_.size() > start) lines_[start].replace(size_t(indent), 2, "- ");
}

void YamlText::objects(const YAML::Node& list, int indent) {
    for (size_t i = 0; i < list.size(); ++i) object(list[i], indent);
}

std::string YamlText::text() const {
    std::string out;
    for (const auto& l : lines_) out += l + "\n";
    return out;
}

}  // namespace ch::content
