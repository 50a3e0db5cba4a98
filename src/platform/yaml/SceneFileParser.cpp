// Scene and prefab files (YAML) into scene templates. See content/README.md
// for the format. Every problem is a LoadError "file:line:column: message".
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/Registry.h"
#include "platform/SceneLibrary.h"
#include "platform/audio/AudioLibrary.h"

namespace ch {

namespace {

constexpr int kMaxDepth = 64;

bool clipKnown(const std::string& name) { return AudioLibrary::has(name); }

SourcePos posOf(const std::string& file, const YAML::Node& n) {
    const YAML::Mark m = n.Mark();
    if (m.line < 0) return {file, 0, 0};
    return {file, m.line + 1, m.column + 1};
}

std::string describe(const YAML::Node& n) {
    if (n.IsScalar()) return "\"" + n.Scalar() + "\"";
    if (n.IsSequence()) return "a list";
    if (n.IsMap()) return "a map";
    return "nothing";
}

// A reference written in the file being parsed, resolved once its tree is complete.
struct PendingRef {
    std::vector<uint32_t> owner;  // index path of the object holding the field
    const ClassInfo* cls;
    const FieldInfo* field;
    std::vector<std::string> paths;  // one, or several for a list
    std::vector<SourcePos> where;
};

// One file's tree in construction. For a scene the root space is the list of
// root objects; for a prefab it is the prefab's single root object.
struct FileTree {
    std::string file;
    bool prefab = false;
    std::vector<ObjectDesc> roots;  // a prefab has exactly one
    std::vector<PendingRef> refs;
};

class Parser {
public:
    Parser(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    std::unique_ptr<SceneTemplate> scene(const YAML::Node& doc, const std::string& file) {
        FileTree t;
        t.file = file;
        if (!doc.IsMap()) throw LoadError(posOf(file, doc), "a scene file is a map with the key 'objects'");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string key = it->first.as<std::string>("");
            if (key != "objects" && key != "scene")
                throw LoadError(posOf(file, it->first), "unknown key '" + key + "' (expected objects)");
        }
        const YAML::Node objects = doc["objects"];
        if (!objects) throw LoadError(posOf(file, doc), "missing key 'objects'");
        if (!objects.IsSequence()) throw LoadError(posOf(file, objects), "'objects' must be a list of objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            t.roots.push_back(ObjectDesc{});
            object(t, objects[i], t.roots.back(), {static_cast<uint32_t>(i)}, 0);
        }
        resolve(t);
        auto out = std::make_unique<SceneTemplate>();
        out->file = file;
        out->roots = std::move(t.roots);
        for (auto& r : out->roots) checkComponentRefs(*out, r, file);
        out->objectCount = count(out->roots);
        return out;
    }

private:
    static size_t count(const std::vector<ObjectDesc>& v) {
        size_t n = v.size();
        for (auto& o : v) n += count(o.children);
        return n;
    }

    // Parses `node` into `out`, whose index path in the file's space is `at`.
    void object(FileTree& t, const YAML::Node& node, ObjectDesc& out, std::vector<uint32_t> at, int depth) {
        if (depth > kMaxDepth) throw LoadError(posOf(t.file, node), "objects nested too deeply");
        if (!node.IsMap()) throw LoadError(posOf(t.file, node), "an object must be a map, got " + describe(node));
        out.pos = posOf(t.file, node);
        if (const YAML::Node p = node["prefab"]) {
            instancePrefab(t, node, p, out, at, depth);
            return;
        }
        static const std::set<std::string> keys{"name", "tag", "active", "position", "rotation", "scale",
                                                "components", "children"};
        checkKeys(t, node, keys, "object");
        const YAML::Node name = node["name"];
        if (!name) throw LoadError(posOf(t.file, node), "object without a 'name'");
        out.name = scalar(t, name, "name");
        header(t, node, out);
        if (const YAML::Node comps = node["components"]) components(t, comps, out, at);
        if (const YAML::Node kids = node["children"]) children(t, kids, out, at, depth);
    }

    void header(FileTree& t, const YAML::Node& node, ObjectDesc& out) {
        if (const YAML::Node n = node["name"]) out.name = scalar(t, n, "name");
        if (const YAML::Node n = node["tag"]) out.tag = scalar(t, n, "tag");
        if (const YAML::Node n = node["active"]) out.active = std::get<bool>(value(t, n, FieldType::Bool));
        if (const YAML::Node n = node["position"]) out.position = std::get<vec3>(value(t, n, FieldType::Vec3));
        if (const YAML::Node n = node["rotation"]) out.rotation = std::get<vec3>(value(t, n, FieldType::Vec3));
        if (const YAML::Node n = node["scale"]) out.scale = std::get<vec3>(value(t, n, FieldType::Vec3));
    }

    void children(FileTree& t, const YAML::Node& kids, ObjectDesc& out, const std::vector<uint32_t>& at,
                  int depth) {
        if (!kids.IsSequence()) throw LoadError(posOf(t.file, kids), "'children' must be a list of objects");
        for (size_t i = 0; i < kids.size(); ++i) {
            std::vector<uint32_t> childAt = at;
            childAt.push_back(static_cast<uint32_t>(out.children.size()));
            out.children.push_back(ObjectDesc{});
            // Parse into a local: `out.children` may grow while parsing.
            ObjectDesc child;
            object(t, kids[i], child, childAt, depth + 1);
            out.children.back() = std::move(child);
        }
    }

    void components(FileTree& t, const YAML::Node& comps, ObjectDesc& out, const std::vector<uint32_t>& at) {
        if (!comps.IsMap())
            throw LoadError(posOf(t.file, comps), "'components' must be a map of class name to fields");
        std::set<std::string> seen;
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            const std::string clsName = scalar(t, it->first, "class name");
            if (!seen.insert(clsName).second)
                throw LoadError(posOf(t.file, it->first), "component " + clsName + " listed twice");
            const ClassInfo* cls = Registry::instance().find(clsName);
            if (!cls) throw LoadError(posOf(t.file, it->first), "unknown component class '" + clsName + "'");
            ComponentDesc* cd = out.component(cls);
            if (!cd) {
                out.components.push_back(ComponentDesc{cls, true, {}, posOf(t.file, it->first)});
                cd = &out.components.back();
            }
            const YAML::Node fields = it->second;
            if (fields.IsNull()) continue;
            if (!fields.IsMap())
                throw LoadError(posOf(t.file, fields), clsName + " fields must be a map, got " + describe(fields));
            for (auto f = fields.begin(); f != fields.end(); ++f) {
                const std::string fname = scalar(t, f->first, "field name");
                if (fname == "enabled") {
                    cd->enabled = std::get<bool>(value(t, f->second, FieldType::Bool));
                    continue;
                }
                const FieldInfo* fi = cls->field(fname);
                if (!fi) throw LoadError(posOf(t.file, f->first), clsName + " has no field '" + fname + "'");
                if (fi->type == FieldType::Object || fi->type == FieldType::Component ||
                    fi->type == FieldType::ObjectList) {
                    pendingRef(t, f->second, at, cls, fi);
                    continue;
                }
                cd->set(FieldSetting{fi, value(t, f->second, fi->type), posOf(t.file, f->second)});
            }
        }
    }

    void pendingRef(FileTree& t, const YAML::Node& n, const std::vector<uint32_t>& at, const ClassInfo* cls,
                    const FieldInfo* fi) {
        PendingRef r{at, cls, fi, {}, {}};
        if (fi->type == FieldType::ObjectList) {
            if (!n.IsSequence() && !n.IsNull())
                throw LoadError(posOf(t.file, n), fi->name + " expects " + fieldTypeName(fi->type) + ", got " +
                                                      describe(n));
            for (size_t i = 0; n.IsSequence() && i < n.size(); ++i) {
                r.paths.push_back(n[i].IsNull() ? "" : scalar(t, n[i], fi->name));
                r.where.push_back(posOf(t.file, n[i]));
            }
        } else {
            r.paths.push_back(n.IsNull() ? "" : scalar(t, n, fi->name));
            r.where.push_back(posOf(t.file, n));
        }
        t.refs.push_back(std::move(r));
    }

    void instancePrefab(FileTree& t, const YAML::Node& node, const YAML::Node& p, ObjectDesc& out,
                        const std::vector<uint32_t>& at, int depth) {
        static const std::set<std::string> keys{"prefab", "name", "tag", "active", "position", "rotation",
                                                "scale", "components", "children", "overrides"};
        checkKeys(t, node, keys, "prefab instance");
        const std::string name = scalar(t, p, "prefab");
        const ObjectDesc& proto = prefab(name, posOf(t.file, p));
        out = proto;
        out.pos = posOf(t.file, node);
        // The prefab's references are relative to its root; here it sits at `at`.
        rebase(out, at);
        header(t, node, out);
        if (const YAML::Node comps = node["components"]) components(t, comps, out, at);
        if (const YAML::Node kids = node["children"]) children(t, kids, out, at, depth);
        if (const YAML::Node ov = node["overrides"]) {
            if (!ov.IsMap()) throw LoadError(posOf(t.file, ov), "'overrides' must be a map of path to changes");
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                const std::string path = scalar(t, it->first, "override path");
                std::vector<uint32_t> targetAt = at;
                ObjectDesc* target = walk(out, path, targetAt);
                if (!target)
                    throw LoadError(posOf(t.file, it->first),
                                    "override path '" + path + "' leads nowhere in prefab " + name);
                const YAML::Node change = it->second;
                if (!change.IsMap()) throw LoadError(posOf(t.file, change), "an override must be a map");
                static const std::set<std::string> okeys{"name", "tag", "active", "position", "rotation",
                                                         "scale", "components", "children"};
                checkKeys(t, change, okeys, "override");
                header(t, change, *target);
                if (const YAML::Node comps = change["components"]) components(t, comps, *target, targetAt);
                if (const YAML::Node kids = change["children"]) children(t, kids, *target, targetAt, depth);
            }
        }
    }

    static void rebase(ObjectDesc& o, const std::vector<uint32_t>& prefix) {
        for (auto& c : o.components)
            for (auto& f : c.fields) {
                if (auto* r = std::get_if<RefPath>(&f.value)) {
                    if (!r->none) r->indices.insert(r->indices.begin(), prefix.begin(), prefix.end());
                } else if (auto* l = std::get_if<std::vector<RefPath>>(&f.value)) {
                    for (auto& e : *l)
                        if (!e.none) e.indices.insert(e.indices.begin(), prefix.begin(), prefix.end());
                }
            }
        for (auto& ch : o.children) rebase(ch, prefix);
    }

    static ObjectDesc* walk(ObjectDesc& root, const std::string& path, std::vector<uint32_t>& at) {
        ObjectDesc* cur = &root;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            if (part.empty() || part == ".") continue;
            auto it = std::find_if(cur->children.begin(), cur->children.end(),
                                   [&](const ObjectDesc& c) { return c.name == part; });
            if (it == cur->children.end()) return nullptr;
            at.push_back(static_cast<uint32_t>(it - cur->children.begin()));
            cur = &*it;
        }
        return cur;
    }

    const ObjectDesc& prefab(const std::string& name, const SourcePos& where) {
        if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
        if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0)
            throw LoadError(where, "bad prefab name '" + name + "'");
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
            std::string chain;
            for (auto& s : stack_) chain += s + " -> ";
            throw LoadError(where, "prefab '" + name + "' includes itself (" + chain + name + ")");
        }
        const std::string file = contentDir_ + "/prefabs/" + name + ".yaml";
        std::ifstream in(file);
        if (!in) throw LoadError(where, "no prefab '" + name + "' (" + file + " not found)");
        std::stringstream text;
        text << in.rdbuf();
        stack_.push_back(name);
        YAML::Node doc = load(text.str(), file);
        if (!doc.IsMap() || !doc["prefab"] || doc.size() != 1)
            throw LoadError(posOf(file, doc), "a prefab file is a map with the single key 'prefab'");
        FileTree t;
        t.file = file;
        t.prefab = true;
        t.roots.push_back(ObjectDesc{});
        object(t, doc["prefab"], t.roots.back(), {}, 0);
        resolve(t);
        stack_.pop_back();
        return prefabs_.emplace(name, std::move(t.roots.front())).first->second;
    }

    // Resolves the file's own references against its finished tree.
    void resolve(FileTree& t) {
        for (PendingRef& r : t.refs) {
            std::vector<RefPath> resolved;
            for (size_t i = 0; i < r.paths.size(); ++i) {
                RefPath rp;
                if (!r.paths[i].empty()) {
                    rp.none = false;
                    if (!find(t, r.paths[i], rp.indices))
                        throw LoadError(r.where[i], r.field->name + ": reference '" + r.paths[i] + "' leads nowhere");
                }
                resolved.push_back(std::move(rp));
            }
            ObjectDesc* owner = at(t, r.owner);
            ComponentDesc* cd = owner ? owner->component(r.cls) : nullptr;
            if (!cd) continue;  // cannot happen: the owner was parsed with this component
            FieldValue v;
            if (r.field->type == FieldType::ObjectList) {
                v = std::move(resolved);
            } else {
                v = resolved.front();
            }
            cd->set(FieldSetting{r.field, std::move(v), r.where.empty() ? SourcePos{t.file} : r.where.front()});
        }
        t.refs.clear();
    }

    static ObjectDesc* at(FileTree& t, const std::vector<uint32_t>& path) {
        if (t.prefab) {
            ObjectDesc* cur = &t.roots.front();
            for (uint32_t i : path) cur = i < cur->children.size() ? &cur->children[i] : nullptr;
            return cur;
        }
        if (path.empty() || path[0] >= t.roots.size()) return nullptr;
        ObjectDesc* cur = &t.roots[path[0]];
        for (size_t k = 1; k < path.size() && cur; ++k)
            cur = path[k] < cur->children.size() ? &cur->children[path[k]] : nullptr;
        return cur;
    }

    static bool find(FileTree& t, const std::string& path, std::vector<uint32_t>& out) {
        std::vector<std::string> parts;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/'))
            if (!part.empty() && part != ".") parts.push_back(part);
        const std::vector<ObjectDesc>* level;
        size_t k = 0;
        if (t.prefab) {
            level = &t.roots.front().children;
        } else {
            if (parts.empty()) return false;
            level = &t.roots;
        }
        for (; k < parts.size(); ++k) {
            auto it = std::find_if(level->begin(), level->end(),
                                   [&](const ObjectDesc& c) { return c.name == parts[k]; });
            if (it == level->end()) return false;
            out.push_back(static_cast<uint32_t>(it - level->begin()));
            level = &it->children;
        }
        return true;
    }

    // A component reference must land on an object carrying that class.
    void checkComponentRefs(const SceneTemplate& s, const ObjectDesc& o, const std::string& file) {
        for (auto& c : o.components)
            for (auto& f : c.fields) {
                if (f.field->type != FieldType::Component) continue;
                const auto& r = std::get<RefPath>(f.value);
                if (r.none) continue;
                const ObjectDesc* target = nullptr;
                const std::vector<ObjectDesc>* level = &s.roots;
                for (uint32_t i : r.indices) {
                    if (i >= level->size()) {
                        target = nullptr;
                        break;
                    }
                    target = &(*level)[i];
                    level = &target->children;
                }
                const ClassInfo* want = Registry::instance().find(f.field->refType);
                bool ok = false;
                for (auto& tc : target ? target->components : std::vector<ComponentDesc>{})
                    if (tc.cls->type == f.field->refType) ok = true;
                if (!ok)
                    throw LoadError(f.pos, c.cls->name + "." + f.field->name + ": the object it refers to has no " +
                                               (want ? want->name : std::string("such")) + " component");
            }
        for (auto& ch : o.children) checkComponentRefs(s, ch, file);
    }

    void checkKeys(FileTree& t, const YAML::Node& node, const std::set<std::string>& keys, const char* what) {
        std::set<std::string> seen;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string k = scalar(t, it->first, "key");
            if (!keys.count(k)) throw LoadError(posOf(t.file, it->first), std::string("unknown key '") + k + "' in " + what);
            if (!seen.insert(k).second) throw LoadError(posOf(t.file, it->first), "key '" + k + "' given twice");
        }
    }

    static std::string scalar(FileTree& t, const YAML::Node& n, const std::string& what) {
        if (!n.IsScalar()) throw LoadError(posOf(t.file, n), what + " must be a text, got " + describe(n));
        return n.Scalar();
    }

    template <class T>
    static T number(FileTree& t, const YAML::Node& n, FieldType type) {
        if (n.IsScalar()) {
            T v;
            if (YAML::convert<T>::decode(n, v)) return v;
        }
        throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type) + ", got " + describe(n));
    }

    static std::vector<float> floats(FileTree& t, const YAML::Node& n, size_t minN, size_t maxN, FieldType type) {
        if (!n.IsSequence() || n.size() < minN || n.size() > maxN)
            throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type) + ", got " + describe(n));
        std::vector<float> v;
        for (size_t i = 0; i < n.size(); ++i) v.push_back(number<float>(t, n[i], FieldType::Float));
        return v;
    }

    FieldValue value(FileTree& t, const YAML::Node& n, FieldType type) {
        switch (type) {
            case FieldType::Int: return number<int>(t, n, type);
            case FieldType::Float: return number<float>(t, n, type);
            case FieldType::Bool: return number<bool>(t, n, type);
            case FieldType::String: return scalar(t, n, "value");
            case FieldType::Clip: {
                const std::string name = n.IsNull() ? "" : scalar(t, n, "clip");
                if (!name.empty() && !clipKnown(name))
                    throw LoadError(posOf(t.file, n), "unknown audio clip '" + name + "'");
                return name;
            }
            case FieldType::Vec2: {
                auto f = floats(t, n, 2, 2, type);
                return vec2(f[0], f[1]);
            }
            case FieldType::Vec3: {
                auto f = floats(t, n, 3, 3, type);
                return vec3(f[0], f[1], f[2]);
            }
            case FieldType::Color: return color(t, n);
            case FieldType::FloatList: {
                if (n.IsNull()) return std::vector<float>{};
                return floats(t, n, 0, 1u << 20, type);
            }
            case FieldType::Vec3List: {
                if (!n.IsSequence() && !n.IsNull())
                    throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type));
                std::vector<vec3> out;
                for (size_t i = 0; n.IsSequence() && i < n.size(); ++i) {
                    auto f = floats(t, n[i], 3, 3, FieldType::Vec3);
                    out.emplace_back(f[0], f[1], f[2]);
                }
                return out;
            }
            case FieldType::StringList: {
                if (!n.IsSequence() && !n.IsNull())
                    throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type));
                std::vector<std::string> out;
                for (size_t i = 0; n.IsSequence() && i < n.size(); ++i) out.push_back(scalar(t, n[i], "item"));
                return out;
            }
            case FieldType::Object:
            case FieldType::Component:
            case FieldType::ObjectList: break;
        }
        throw LoadError(posOf(t.file, n), "unsupported value");
    }

    static FieldValue color(FileTree& t, const YAML::Node& n) {
        if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#') {
            const std::string h = n.Scalar().substr(1);
            if ((h.size() == 6 || h.size() == 8) && h.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                auto byte = [&](size_t i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f; };
                return vec4(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f);
            }
        }
        if (n.IsSequence()) {
            auto f = floats(t, n, 3, 4, FieldType::Color);
            return vec4(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
        }
        throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(FieldType::Color) + ", got " +
                                              describe(n));
    }

public:
    static YAML::Node load(const std::string& text, const std::string& file) {
        try {
            return YAML::Load(text);
        } catch (const YAML::Exception& e) {
            const YAML::Mark m = e.mark;
            throw LoadError(SourcePos{file, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1},
                            "malformed YAML: " + e.msg);
        }
    }

private:
    std::string contentDir_;
    std::map<std::string, ObjectDesc> prefabs_;
    std::vector<std::string> stack_;
};

std::unique_ptr<SceneTemplate> parse(const std::string& text, const std::string& file, const std::string& dir) {
    Parser p(dir);
    const YAML::Node doc = Parser::load(text, file);
    try {
        return p.scene(doc, file);
    } catch (const LoadError&) {
        throw;
    } catch (const YAML::Exception& e) {
        // Anything yaml-cpp still objects to, with its own position.
        throw LoadError(SourcePos{file, e.mark.line + 1, e.mark.column + 1}, e.msg);
    }
}

}  // namespace

std::unique_ptr<SceneTemplate> SceneLibrary::parseText(const std::string& text, const std::string& fileLabel,
                                                       const std::string& contentDir) {
    return parse(text, fileLabel, contentDir);
}

std::unique_ptr<SceneTemplate> SceneLibrary::parseFile(const std::string& file, const std::string& contentDir) {
    std::ifstream in(file);
    if (!in) throw LoadError(SourcePos{file, 1, 1}, "no such scene file");
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, contentDir);
}

std::unique_ptr<SceneTemplate> SceneLibrary::parseScene(const std::string& name) const {
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
    const std::string file = contentDir_ + "/scenes/" + name + ".yaml";
    if (!plain) throw LoadError(SourcePos{file, 1, 1}, "bad scene name '" + name + "'");
    if (!std::filesystem::exists(file)) throw LoadError(SourcePos{file, 1, 1}, "no scene named '" + name + "'");
    auto t = parseFile(file, contentDir_);
    t->name = name;
    return t;
}

const SceneTemplate& SceneLibrary::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return *it->second;
    std::unique_ptr<SceneTemplate> t;
    if (auto it = pending_.find(name); it != pending_.end()) {
        auto future = std::move(it->second);
        pending_.erase(it);
        t = future.get();  // rethrows the file's LoadError here, at its load
    } else {
        t = parseScene(name);
    }
    return *cache_.emplace(name, std::move(t)).first->second;
}

void SceneLibrary::prefetchAll() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir_ + "/scenes", ec)) {
        if (entry.path().extension() != ".yaml") continue;
        const std::string name = entry.path().stem().string();
        if (cache_.count(name) || pending_.count(name)) continue;
        pending_.emplace(name, std::async(std::launch::async, [this, name] { return parseScene(name); }));
    }
}

}  // namespace ch
