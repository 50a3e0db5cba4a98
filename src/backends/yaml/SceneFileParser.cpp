// Scene and prefab files (YAML) into scene templates. See content/README.md
// for the format. A problem ends the part it is in (a field, a component, an
// object, a reference) and parsing goes on with the next, so one pass names
// every problem of a file.
#include "backends/yaml/SceneFileParser.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

#include "backends/yaml/YamlDocument.h"
#include "core/ContentLimits.h"
#include "core/ContentPath.h"
#include "core/LoadError.h"
#include "core/Numbers.h"
#include "core/PrintableText.h"
#include "core/Registry.h"
#include "core/TextFile.h"
#include "core/audio/AudioLibrary.h"

namespace ch {

namespace {

// Root objects stand at depth 0, so depth 64 is the deepest one allowed. A prefab file starts
// again at 0 for its own root, so the depth is that within one file.
constexpr int kMaxDepth = 64;

bool clipKnown(const std::string& name) { return AudioLibrary::has(name); }

SourcePos posOf(const std::string& file, const YAML::Node& n) {
    const YAML::Mark m = n.Mark();
    if (m.line < 0) return {file, 0, 0};
    return {file, m.line + 1, m.column + 1};
}

// For the marks of yaml-cpp exceptions. A mark without a position becomes 1:1 here, where the
// overload for nodes gives 0, 0.
SourcePos posOf(const std::string& file, const YAML::Mark& m) {
    return {file, m.line < 0 ? 1 : m.line + 1, m.column < 0 ? 1 : m.column + 1};
}

// Says what was found, for the "got ..." end of messages. A null node is neither scalar, list nor
// map and so reads as "nothing".
std::string describe(const YAML::Node& n) {
    if (n.IsScalar()) return quotedText(n.Scalar());
    if (n.IsSequence()) return "a list";
    if (n.IsMap()) return "a map";
    return "nothing";
}

// A reference written in the file being parsed, resolved once its tree is complete.
struct PendingRef {
    // In a scene the first index picks a root object, so {2, 0} is the first child of the third
    // root. In a prefab the path starts below its single root, which itself has the empty path.
    std::vector<uint32_t> owner;  // index path of the object holding the field
    const ClassInfo* cls;
    const FieldInfo* field;
    // Kept without the leading '/'. An empty string stands for a reference to nothing and still
    // takes its place in a list.
    std::vector<std::string> paths;  // one, or several for a list
    // Runs parallel to `paths`: entry i is the position of path i, used when that path leads
    // nowhere.
    std::vector<SourcePos> where;
    bool sceneRooted = false;  // written "/Path" in a prefab: from the root of the scene using it
};

// One file's tree in construction. For a scene the root space is the list of
// root objects; for a prefab it is the prefab's single root object.
struct FileTree {
    std::string file;
    bool prefab = false;
    std::vector<ObjectDesc> roots;  // a prefab has exactly one
    std::vector<PendingRef> refs;
    // A prefab's references written "/Path": to the root of whichever scene
    // instances it, so they wait for that scene (owner relative to the prefab root).
    std::vector<PendingRef> sceneRefs;
    // Grows by one for an object written in the file and by the number of descendants for a prefab
    // instance; countObjects() holds it to limits::kObjects.
    size_t objects = 0;  // with its prefab instances expanded
};

// A file past its size limit: the whole file is refused, not only the part.
struct TooBig : LoadError {
    using LoadError::LoadError;
};

// Problems in the order found, each once (a prefab used twice says its own once).
class Problems {
public:
    // Keeps a reference to the caller's list, which must outlive this object. Lines already in
    // that list are not in `seen_`, so duplicates are caught only among lines added here.
    explicit Problems(std::vector<std::string>& out) : out_(out) {}
    void add(const std::string& line) {
        if (seen_.insert(line).second) out_.push_back(line);
    }
    void add(const LoadError& e) {
        // One LoadError can carry several lines, and duplicates are dropped line by line.
        for (const auto& l : e.lines()) add(l);
    }
    // Runs `part`; a problem in it is noted and the caller goes on.
    template <class F>
    void attempt(const std::string& file, F&& part) {
        // What `part` had written before it threw stays as it is, so callers end up with a partly
        // filled object and go on with that.
        try {
            part();
        } catch (const TooBig&) {
            throw;
        } catch (const LoadError& e) {
            add(e);
        } catch (const YAML::Exception& e) {
            // yaml-cpp's exceptions have their own mark and message and are no LoadError, so they
            // are turned into one to get the same "file:line:column" form.
            add(LoadError(posOf(file, e.mark), e.msg));
        }
    }

private:
    std::vector<std::string>& out_;
    std::set<std::string> seen_;
};

// Parses one scene or one prefab. object() walks the YAML and builds ObjectDesc trees, setting
// plain values at once and queueing references as PendingRef; resolve() turns the queue into index
// paths when the file's tree is complete. A prefab goes through the same steps in a FileTree of
// its own, is cached, and is then copied into the instances that use it. An index path stays valid
// only while the children before it keep their order, so children are appended and not reordered.
class Parser {
public:
    Parser(std::string contentDir, std::vector<std::string>& errors)
        : contentDir_(std::move(contentDir)), problems_(errors) {}

    // Returns null when the text cannot be loaded or the scene is too big. After other problems it
    // still returns a template with what could be read, so a result that is not null does not mean
    // there were no errors.
    std::unique_ptr<SceneTemplate> scene(const std::string& text, const std::string& file) {
        YAML::Node doc;
        try {
            doc = load(text, file);
        } catch (const LoadError& e) {
            problems_.add(e);
            return nullptr;
        }
        auto out = std::make_unique<SceneTemplate>();
        out->file = file;
        try {
            // Ordinary errors that end the body, such as a missing 'objects' key, are noted inside
            // attempt(); TooBig alone passes through to the handler below.
            problems_.attempt(file, [&] { sceneBody(doc, file, *out); });
        } catch (const TooBig& e) {
            problems_.add(e);
            return nullptr;
        }
        out->objectCount = count(out->roots);
        return out;
    }

    // Builds a template whose single root is the prefab. If the prefab cannot be loaded, the
    // problem is noted and the template comes back without roots; null is returned only for
    // TooBig. References written "/Path" get no setting here, as there is no scene to resolve them
    // in.
    std::unique_ptr<SceneTemplate> prefabAlone(const std::string& name) {
        auto out = std::make_unique<SceneTemplate>();
        out->name = name;
        out->file = prefabFile(name);
        try {
            problems_.attempt(out->file, [&] {
                ObjectDesc root = prefab(name, SourcePos{out->file, 1, 1});
                // The cached prefab's references count from its root, while a template's count
                // from the list of roots, where this prefab is entry 0: {1} becomes {0, 1}.
                rebase(root, {0});
                out->roots.push_back(std::move(root));
            });
        } catch (const TooBig& e) {
            problems_.add(e);
            return nullptr;
        }
        out->objectCount = count(out->roots);
        return out;
    }

private:
    void sceneBody(const YAML::Node& doc, const std::string& file, SceneTemplate& out) {
        FileTree t;
        t.file = file;
        if (!doc.IsMap()) throw LoadError(posOf(file, doc), "a scene file is a map with the key 'objects'");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string key = it->first.as<std::string>("");
            // Noted without a throw, so a stray key does not keep the objects from being read.
            if (key != "objects")
                problems_.add(LoadError(posOf(file, it->first), "unknown key '" + key + "' (expected objects)"));
        }
        const YAML::Node objects = doc["objects"];
        if (!objects) throw LoadError(posOf(file, doc), "missing key 'objects'");
        if (!objects.IsSequence()) throw LoadError(posOf(file, objects), "'objects' must be a list of objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            ObjectDesc root;
            problems_.attempt(file, [&] { object(t, objects[i], root, {static_cast<uint32_t>(i)}, 0); });
            // Pushed even when the object failed, because the index path given to object() is the
            // position in the YAML list. Skipping a failed root would shift the later ones away
            // from their queued references.
            t.roots.push_back(std::move(root));
        }
        // Has to wait for the last root, since a reference may name an object further down the
        // file.
        resolve(t);
        out.roots = std::move(t.roots);
    }

    // Throws TooBig rather than a plain LoadError, so that attempt() lets it through and the whole
    // parse ends, including that of the files which instance this one.
    static void countObjects(FileTree& t, const YAML::Node& at, size_t more) {
        t.objects += more;
        if (t.objects > limits::kObjects)
            throw TooBig(posOf(t.file, at), "more than " + std::to_string(limits::kObjects) +
                                                " objects once its prefabs are expanded");
    }

    static size_t count(const std::vector<ObjectDesc>& v) {
        size_t n = v.size();
        for (auto& o : v) n += count(o.children);
        return n;
    }

    // Parses `node` into `out`, whose index path in the file's space is `at`.
    void object(FileTree& t, const YAML::Node& node, ObjectDesc& out, std::vector<uint32_t> at, int depth) {
        // Tested before anything is read from the node, which bounds the recursion between
        // object() and children().
        if (depth > kMaxDepth)
            throw LoadError(posOf(t.file, node),
                            "objects nested too deeply: at most " + std::to_string(kMaxDepth) + " levels of children");
        if (!node.IsMap()) throw LoadError(posOf(t.file, node), "an object must be a map, got " + describe(node));
        out.pos = posOf(t.file, node);
        // Comes before the branch for prefabs, so an instance is counted once here, and
        // instancePrefab() adds only its descendants.
        countObjects(t, node, 1);
        // The 'prefab' key alone decides that this is an instance, which has its own set of
        // permitted keys.
        if (const YAML::Node p = node["prefab"]) {
            instancePrefab(t, node, p, out, at, depth);
            return;
        }
        static const std::set<std::string> keys{"name", "tag", "active", "position", "rotation", "scale",
                                                "components", "children"};
        checkKeys(t, node, keys, "object");
        // Only noted: the rest of the object is still read, so its other problems show up in the
        // same pass.
        if (!node["name"]) problems_.add(LoadError(posOf(t.file, node), "object without a 'name'"));
        header(t, node, out);
        if (const YAML::Node comps = node["components"]) components(t, comps, out, at);
        if (const YAML::Node kids = node["children"]) children(t, kids, out, at, depth);
    }

    void header(FileTree& t, const YAML::Node& node, ObjectDesc& out) {
        // Each key gets an attempt of its own, so a bad position does not lose the scale. A key
        // that is absent leaves `out` untouched, which lets instances and overrides use header()
        // to lay a few changes over a prefab's values.
        auto field = [&](const char* key, auto set) {
            if (const YAML::Node n = node[key]) problems_.attempt(t.file, [&] { set(n); });
        };
        field("name", [&](const YAML::Node& n) { out.name = scalar(t, n, "name"); });
        field("tag", [&](const YAML::Node& n) { out.tag = scalar(t, n, "tag"); });
        field("active", [&](const YAML::Node& n) { out.active = std::get<bool>(value(t, n, FieldType::Bool)); });
        field("position", [&](const YAML::Node& n) { out.position = std::get<vec3>(value(t, n, FieldType::Vec3)); });
        field("rotation", [&](const YAML::Node& n) { out.rotation = std::get<vec3>(value(t, n, FieldType::Vec3)); });
        field("scale", [&](const YAML::Node& n) { out.scale = std::get<vec3>(value(t, n, FieldType::Vec3)); });
    }

    void children(FileTree& t, const YAML::Node& kids, ObjectDesc& out, const std::vector<uint32_t>& at,
                  int depth) {
        if (!kids.IsSequence()) {
            problems_.add(LoadError(posOf(t.file, kids), "'children' must be a list of objects"));
            return;
        }
        for (size_t i = 0; i < kids.size(); ++i) {
            std::vector<uint32_t> childAt = at;
            // The index is the number of children already there, not `i`: an instance starts with
            // those of its prefab. If the prefab has 2, the first child added by the instance gets
            // index 2.
            childAt.push_back(static_cast<uint32_t>(out.children.size()));
            // Takes the slot before parsing, so the index in `childAt` holds even if the child
            // fails and is left partly filled.
            out.children.push_back(ObjectDesc{});
            // Parse into a local: `out.children` may grow while parsing.
            ObjectDesc child;
            problems_.attempt(t.file, [&] { object(t, kids[i], child, childAt, depth + 1); });
            out.children.back() = std::move(child);
        }
    }

    void components(FileTree& t, const YAML::Node& comps, ObjectDesc& out, const std::vector<uint32_t>& at) {
        if (!comps.IsMap()) {
            problems_.add(LoadError(posOf(t.file, comps), "'components' must be a map of class name to fields"));
            return;
        }
        // Spans this one map only. An instance or an override may therefore name a component the
        // prefab already has, while naming it twice in the same map is an error.
        std::set<std::string> seen;
        for (auto it = comps.begin(); it != comps.end(); ++it)
            problems_.attempt(t.file, [&] { component(t, it->first, it->second, out, at, seen); });
    }

    void component(FileTree& t, const YAML::Node& key, const YAML::Node& fields, ObjectDesc& out,
                   const std::vector<uint32_t>& at, std::set<std::string>& seen) {
        const std::string clsName = scalar(t, key, "class name");
        if (!seen.insert(clsName).second)
            throw LoadError(posOf(t.file, key), "component " + clsName + " listed twice");
        const ClassInfo* cls = Registry::instance().find(clsName);
        if (!cls) throw LoadError(posOf(t.file, key), "unknown component class '" + clsName + "'");
        // An object copied from a prefab may already have the component; its fields are then
        // changed in place and those not mentioned keep the prefab's settings.
        ComponentDesc* cd = out.component(cls);
        if (!cd) {
            out.components.push_back(ComponentDesc{cls, true, {}, posOf(t.file, key)});
            // The pointer stays good through the loop below, because field() adds no components to
            // `out`.
            cd = &out.components.back();
        }
        // A class name with nothing after it adds the component without any field settings.
        if (fields.IsNull()) return;
        if (!fields.IsMap())
            throw LoadError(posOf(t.file, fields), clsName + " fields must be a map, got " + describe(fields));
        for (auto f = fields.begin(); f != fields.end(); ++f)
            problems_.attempt(t.file, [&] { field(t, f->first, f->second, *cd, at); });
    }

    void field(FileTree& t, const YAML::Node& key, const YAML::Node& v, ComponentDesc& cd,
               const std::vector<uint32_t>& at) {
        const std::string fname = scalar(t, key, "field name");
        // Handled before the class is asked, so a registered field called "enabled" could not be
        // reached from a file.
        if (fname == "enabled") {
            cd.enabled = std::get<bool>(value(t, v, FieldType::Bool));
            return;
        }
        const FieldInfo* fi = cd.cls->field(fname);
        if (!fi) throw LoadError(posOf(t.file, key), cd.cls->name + " has no field '" + fname + "'");
        // These name other objects, which may not have been parsed yet, so the paths are queued
        // for resolve() instead of being turned into a value now.
        if (fi->type == FieldType::Object || fi->type == FieldType::Component || fi->type == FieldType::ObjectList) {
            pendingRef(t, v, at, cd.cls, fi);
            return;
        }
        cd.set(FieldSetting{fi, value(t, v, fi->type), posOf(t.file, v)});
    }

    // Checks the form of a reference and puts it in one of two queues: `refs`, resolved when this
    // file's tree is complete, or `sceneRefs`, handed on by a prefab to whoever instances it.
    void pendingRef(FileTree& t, const YAML::Node& n, const std::vector<uint32_t>& at, const ClassInfo* cls,
                    const FieldInfo* fi) {
        PendingRef r{at, cls, fi, {}, {}};
        // A later setting of the same field replaces an earlier one, wherever that resolves.
        const auto same = [&](const PendingRef& o) { return o.owner == at && o.cls == cls && o.field == fi; };
        // Scene paths are resolved after the prefab is finished, so an old one left here would
        // overwrite the newer setting. Entries in `refs` need no removal: resolve() goes through
        // them in order, and the later setting comes last.
        t.sceneRefs.erase(std::remove_if(t.sceneRefs.begin(), t.sceneRefs.end(), same), t.sceneRefs.end());
        if (fi->type == FieldType::ObjectList) {
            if (!n.IsSequence() && !n.IsNull())
                throw LoadError(posOf(t.file, n), fi->name + " expects " + fieldTypeName(fi->type) + ", got " +
                                                      describe(n));
            // A null node gives an empty list, which an instance can use to replace the list set
            // by its prefab.
            for (size_t i = 0; n.IsSequence() && i < n.size(); ++i) {
                // A null item keeps its place as an empty path, so the entries after it do not
                // move up.
                r.paths.push_back(n[i].IsNull() ? "" : scalar(t, n[i], fi->name));
                r.where.push_back(posOf(t.file, n[i]));
            }
        } else {
            r.paths.push_back(n.IsNull() ? "" : scalar(t, n, fi->name));
            r.where.push_back(posOf(t.file, n));
        }
        size_t rooted = 0, written = 0;
        // "/Yard/Gate" is stored as "Yard/Gate" and counted as rooted. Empty entries count on
        // neither side, so they can stand beside both kinds of path.
        for (auto& p : r.paths) {
            if (p.empty()) continue;
            ++written;
            if (p[0] == '/') {
                ++rooted;
                p.erase(0, 1);
            }
        }
        // The whole list has one `sceneRooted` flag and goes into one queue, so it cannot be
        // split. ["/A", "B"] gives 1 rooted of 2 written and is refused; ["/A", null] gives 1 of 1
        // and passes.
        if (rooted > 0 && rooted < written)
            throw LoadError(posOf(t.file, n), fi->name + " mixes scene paths (\"/...\") with paths in this file");
        r.sceneRooted = rooted > 0;
        // In a scene file both spellings start at the list of roots, so there a rooted path goes
        // into `refs` like the others.
        if (rooted > 0 && t.prefab) {
            t.sceneRefs.push_back(std::move(r));
            return;
        }
        t.refs.push_back(std::move(r));
    }

    // Copies the prefab over `out`, moves its references to where the instance sits, then applies
    // the instance's own changes. The order decides who wins: the prefab first, then header,
    // components and children of the instance, and its overrides last.
    void instancePrefab(FileTree& t, const YAML::Node& node, const YAML::Node& p, ObjectDesc& out,
                        const std::vector<uint32_t>& at, int depth) {
        static const std::set<std::string> keys{"prefab", "name", "tag", "active", "position", "rotation",
                                                "scale", "components", "children", "overrides"};
        checkKeys(t, node, keys, "prefab instance");
        const std::string name = scalar(t, p, "prefab");
        // Named as the instance says even if the prefab fails, so paths through it still lead somewhere.
        if (const YAML::Node n = node["name"]; n && n.IsScalar()) out.name = n.Scalar();
        // The reference points into `prefabs_`, a std::map, whose entries do not move when other
        // prefabs are added.
        const ObjectDesc& proto = prefab(name, posOf(t.file, p));
        // Runs before the copy below, so an expansion past the limit is refused without being
        // built.
        countObjects(t, node, count(proto.children));  // the instance itself was counted
        // Overwrites the name set above as well; header() further down puts the instance's name
        // back.
        out = proto;
        out.pos = posOf(t.file, node);
        // The prefab's references are relative to its root; here it sits at `at`.
        rebase(out, at);
        // Its scene paths wait for the scene, before this instance's own settings so those win.
        for (const PendingRef& r : prefabSceneRefs_[name]) {
            PendingRef moved = r;
            // An owner path counts from the prefab's root as well, so it gets the same prefix:
            // owner {1} in an instance at {3, 0} becomes {3, 0, 1}.
            moved.owner.insert(moved.owner.begin(), at.begin(), at.end());
            (t.prefab ? t.sceneRefs : t.refs).push_back(std::move(moved));
        }
        header(t, node, out);
        if (const YAML::Node comps = node["components"]) components(t, comps, out, at);
        if (const YAML::Node kids = node["children"]) children(t, kids, out, at, depth);
        // Comes after the children, so an override path can also lead to a child that this
        // instance added.
        if (const YAML::Node ov = node["overrides"]) {
            if (!ov.IsMap()) throw LoadError(posOf(t.file, ov), "'overrides' must be a map of path to changes");
            for (auto it = ov.begin(); it != ov.end(); ++it)
                problems_.attempt(t.file, [&] { applyOverride(t, it->first, it->second, out, name, at, depth); });
        }
    }

    void applyOverride(FileTree& t, const YAML::Node& key, const YAML::Node& change, ObjectDesc& out,
                  const std::string& prefabName, const std::vector<uint32_t>& at, int depth) {
        const std::string path = scalar(t, key, "override path");
        // Starts as the instance's path and is extended by walk() to the target's. References set
        // in the override then have the target as owner, while their paths are looked up in the
        // file being parsed, not in the prefab.
        std::vector<uint32_t> targetAt = at;
        bool ambiguous = false;
        // An empty path or "." walks nowhere and yields the instance's root itself.
        ObjectDesc* target = walk(out, path, targetAt, ambiguous);
        if (ambiguous) return;  // the twin names are the problem, said once when the file is complete
        if (!target)
            throw LoadError(posOf(t.file, key), "override path '" + path + "' leads nowhere in prefab " + prefabName);
        if (!change.IsMap()) throw LoadError(posOf(t.file, change), "an override must be a map");
        static const std::set<std::string> okeys{"name", "tag", "active", "position", "rotation",
                                                 "scale", "components", "children"};
        checkKeys(t, change, okeys, "override");
        header(t, change, *target);
        if (const YAML::Node comps = change["components"]) components(t, comps, *target, targetAt);
        if (const YAML::Node kids = change["children"]) children(t, kids, *target, targetAt, depth);
    }

    // Puts `prefix` in front of the resolved index paths in the whole subtree. With prefix {3, 0},
    // a reference {1} becomes {3, 0, 1}. References to nothing have no path to move.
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
        // The same prefix goes down unchanged, because the paths count from the root of the copy
        // and not from the object that holds them.
        for (auto& ch : o.children) rebase(ch, prefix);
    }

    // Follows names down from `root`, appending an index to `at` for each step. Empty parts and
    // "." are skipped, so "Cab//Door" equals "Cab/Door". On failure it returns null with `at`
    // partly extended, so the caller must drop that path.
    static ObjectDesc* walk(ObjectDesc& root, const std::string& path, std::vector<uint32_t>& at, bool& ambiguous) {
        ObjectDesc* cur = &root;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            if (part.empty() || part == ".") continue;
            auto it = std::find_if(cur->children.begin(), cur->children.end(),
                                   [&](const ObjectDesc& c) { return c.name == part; });
            if (it == cur->children.end()) return nullptr;
            if ((ambiguous = twin(cur->children, it))) return nullptr;
            at.push_back(static_cast<uint32_t>(it - cur->children.begin()));
            cur = &*it;
        }
        return cur;
    }

    // Serves as a label for prefabAlone(); the path that is read comes from contentPath() in
    // prefab().
    std::string prefabFile(const std::string& name) const { return contentDir_ + "/prefabs/" + name + ".yaml"; }

    // Loads a prefab on its first use and returns the cached tree afterwards. The tree's own
    // references are already resolved, counting from the prefab's root. `where` is the place that
    // asked for it, used when the name is bad or the file cannot be read.
    const ObjectDesc& prefab(const std::string& name, const SourcePos& where) {
        if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
        std::string why;
        const std::string file = contentPath(contentDir_, "prefabs", name, ".yaml", why);
        if (file.empty()) throw LoadError(where, "bad prefab name '" + name + "': " + why);
        // `stack_` holds the prefabs being parsed right now. If A instances B and B instances A,
        // the second request for A finds it there, and the message shows "A -> B -> A".
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
            std::string chain;
            for (auto& s : stack_) chain += s + " -> ";
            throw LoadError(where, "prefab '" + name + "' includes itself (" + chain + name + ")");
        }
        ReadRefusal refusal;
        const auto text = readTextFile(file, refusal);
        if (!text && refusal.missing) throw LoadError(where, "no prefab '" + name + "' (" + file + " not found)");
        if (!text) throw LoadError(where, "prefab '" + name + "': " + file + ": " + refusal.why);
        YAML::Node doc = load(*text, file);
        if (!doc.IsMap() || !doc["prefab"] || doc.size() != 1)
            throw LoadError(posOf(file, doc), "a prefab file is a map with the single key 'prefab'");
        FileTree t;
        t.file = file;
        t.prefab = true;
        // The root exists before parsing starts, so the reference to it stays valid and resolve()
        // finds a root even when the object failed.
        t.roots.push_back(ObjectDesc{});
        // Pushed after the checks that can throw, since an ordinary error there would leave the
        // name on the stack. TooBig can still skip the pop below, but it ends the whole parse.
        stack_.push_back(name);
        // A problem in the body is noted here and the partly filled prefab is still cached, so
        // later instances use it without parsing the file again.
        problems_.attempt(file, [&] { object(t, doc["prefab"], t.roots.back(), {}, 0); });
        resolve(t);
        stack_.pop_back();
        // resolve() has dealt with `refs` alone; the scene paths are kept beside the tree, with
        // owners counting from the prefab's root.
        prefabSceneRefs_[name] = std::move(t.sceneRefs);
        return prefabs_.emplace(name, std::move(t.roots.front())).first->second;
    }

    // Paths name objects, so siblings need names of their own; each second
    // one is a problem, naming where the first is.
    void uniqueNames(const std::vector<ObjectDesc>& siblings) {
        std::map<std::string, const ObjectDesc*> first;
        for (const ObjectDesc& o : siblings) {
            // Objects without a name cannot be reached by a path, so they cannot be confused
            // either.
            if (o.name.empty()) continue;
            // emplace() keeps the first entry, so a third object of the same name is also compared
            // with the first.
            const auto [it, fresh] = first.emplace(o.name, &o);
            if (!fresh) {
                const SourcePos& other = it->second->pos;
                // The file name is left out when both stand in the same file, as the message
                // already begins with it: "12:5" is enough.
                const std::string there = other.file == o.pos.file && other.line > 0
                                              ? std::to_string(other.line) + ":" + std::to_string(other.column)
                                              : other.str();
                problems_.add(LoadError(o.pos, "a second object named '" + o.name + "' beside the one at " + there +
                                                   ": paths cannot tell them apart"));
            }
        }
        // Goes into the children copied from prefabs too. Those keep their positions in the prefab
        // file, so twins inside a prefab give the same line again, and Problems drops it.
        for (const ObjectDesc& o : siblings) uniqueNames(o.children);
    }

    // Resolves the file's own references against its finished tree.
    void resolve(FileTree& t) {
        // Runs before the lookups, because an ambiguous path is skipped silently below and relies
        // on the twins being reported here. A prefab's root has no siblings, so the check starts
        // at its children.
        uniqueNames(t.prefab ? t.roots.front().children : t.roots);
        for (PendingRef& r : t.refs) {
            std::vector<RefPath> resolved;
            for (size_t i = 0; i < r.paths.size(); ++i) {
                RefPath rp;
                if (!r.paths[i].empty()) {
                    const Lookup found = find(t, r.paths[i], rp.indices);
                    if (found == Lookup::Found) {
                        rp.none = false;
                    } else if (found == Lookup::Ambiguous) {
                        rp.indices.clear();  // the twin names are the problem, said once above
                    } else {
                        // `where` may lie in a prefab file while the lookup ran in the scene that
                        // instances it, so for a rooted path the message also names the file
                        // searched.
                        problems_.add(LoadError(r.where[i], r.field->name + ": reference '" +
                                                                (r.sceneRooted ? "/" : "") + r.paths[i] +
                                                                "' leads nowhere" +
                                                                (r.sceneRooted ? " in " + t.file : "")));
                        // find() appends indices as it goes, so a path that fails halfway leaves
                        // some behind.
                        rp.indices.clear();
                    }
                }
                // A path that did not resolve still adds an entry that refers to nothing, so list
                // positions match what was written.
                resolved.push_back(std::move(rp));
            }
            ObjectDesc* owner = at(t, r.owner);
            ComponentDesc* cd = owner ? owner->component(r.cls) : nullptr;
            if (!cd) continue;  // the component itself was refused
            FieldValue v;
            if (r.field->type == FieldType::ObjectList) {
                v = std::move(resolved);
            } else {
                // pendingRef() stores exactly one path for a field that is no list, so there is a
                // first entry.
                v = resolved.front();
            }
            // An empty list has no item to point at, so its setting gets a position with the file
            // alone.
            cd->set(FieldSetting{r.field, std::move(v), r.where.empty() ? SourcePos{t.file} : r.where.front()});
        }
        t.refs.clear();
    }

    // Finds an object by its index path, or returns null when an index is out of range. In a
    // prefab the path starts at the root's children; in a scene its first index picks the root and
    // the loop goes on from the second.
    static ObjectDesc* at(FileTree& t, const std::vector<uint32_t>& path) {
        if (t.prefab) {
            ObjectDesc* cur = &t.roots.front();
            for (uint32_t i : path) cur = cur && i < cur->children.size() ? &cur->children[i] : nullptr;
            return cur;
        }
        if (path.empty() || path[0] >= t.roots.size()) return nullptr;
        ObjectDesc* cur = &t.roots[path[0]];
        for (size_t k = 1; k < path.size() && cur; ++k)
            cur = path[k] < cur->children.size() ? &cur->children[path[k]] : nullptr;
        return cur;
    }

    enum class Lookup { Found, Nowhere, Ambiguous };

    // Whether a name at this level is taken by more than one object.
    static bool twin(const std::vector<ObjectDesc>& level, std::vector<ObjectDesc>::const_iterator it) {
        // Looks only behind `it`, so `it` must be the first match and not the end of the level, as
        // both callers see to.
        return std::any_of(it + 1, level.end(), [&](const ObjectDesc& c) { return c.name == it->name; });
    }

    // Turns a path of names into indices. With roots Yard and Shed, and Door as the second child
    // of Shed, "Shed/Door" gives {1, 1}.
    static Lookup find(FileTree& t, const std::string& path, std::vector<uint32_t>& out) {
        std::vector<std::string> parts;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/'))
            if (!part.empty() && part != ".") parts.push_back(part);
        const std::vector<ObjectDesc>* level;
        if (t.prefab) {
            // In a prefab, names start at the root's children, and a path of "." has no parts: it
            // is found with no indices, meaning the root itself. A scene has no single root, so
            // there such a path leads nowhere.
            level = &t.roots.front().children;
        } else {
            if (parts.empty()) return Lookup::Nowhere;
            level = &t.roots;
        }
        for (const auto& name : parts) {
            auto it = std::find_if(level->begin(), level->end(), [&](const ObjectDesc& c) { return c.name == name; });
            if (it == level->end()) return Lookup::Nowhere;
            if (twin(*level, it)) return Lookup::Ambiguous;
            out.push_back(static_cast<uint32_t>(it - level->begin()));
            level = &it->children;
        }
        return Lookup::Found;
    }

    // Every unknown or repeated key is a problem of its own; the known ones are still read.
    void checkKeys(FileTree& t, const YAML::Node& node, const std::set<std::string>& keys, const char* what) {
        // yaml-cpp keeps both entries of a repeated key when a map is iterated, which is what
        // makes the second one visible here.
        std::set<std::string> seen;
        for (auto it = node.begin(); it != node.end(); ++it)
            problems_.attempt(t.file, [&] {
                const std::string k = scalar(t, it->first, "key");
                if (!keys.count(k))
                    throw LoadError(posOf(t.file, it->first), std::string("unknown key '") + k + "' in " + what);
                if (!seen.insert(k).second) throw LoadError(posOf(t.file, it->first), "key '" + k + "' given twice");
            });
    }

    // A null node is no scalar, so a key with nothing after it is refused here. Callers that take
    // null as "none" test for that first.
    static std::string scalar(FileTree& t, const YAML::Node& n, const std::string& what) {
        if (!n.IsScalar()) throw LoadError(posOf(t.file, n), what + " must be a text, got " + describe(n));
        return n.Scalar();
    }

    // Why a number the reader refused does not fit the field, if that is why.
    template <class T>
    static std::string beyond(const YAML::Node& n) {
        // Gives a hint only when the text is a number outside the range of T. For an int field
        // 3000000000 is above 2147483647 and gets it; 2.5 lies inside the range, so the message
        // just says what was expected.
        const auto v = n.IsScalar() && !std::is_same_v<T, bool> ? parseNumber(n.Scalar()) : std::nullopt;
        using L = std::numeric_limits<T>;
        using Shown = std::conditional_t<std::is_floating_point_v<T>, T, double>;
        // lowest() is the most negative value; min() would be the smallest positive one for a
        // float.
        if (!v || (*v >= double(L::lowest()) && *v <= double(L::max()))) return "";
        return " (outside " + formatNumber(Shown(L::lowest())) + " to " + formatNumber(Shown(L::max())) + ")";
    }

    template <class T>
    static T number(FileTree& t, const YAML::Node& n, FieldType type) {
        if (n.IsScalar()) {
            T v;
            if (YAML::convert<T>::decode(n, v)) {
                // The magnitude limit applies to floating-point fields; an int is bounded by its
                // own type and a bool has no size.
                if constexpr (std::is_floating_point_v<T>) {
                    if (!limits::numberFits(v)) throw LoadError(posOf(t.file, n), outOfRange(n));
                }
                return v;
            }
            // A number past a float's range (1e39) is out of range, not no number.
            double d;
            if (std::is_floating_point_v<T> && YAML::convert<double>::decode(n, d))
                throw LoadError(posOf(t.file, n), outOfRange(n));
        }
        throw LoadError(posOf(t.file, n),
                        std::string("expected ") + fieldTypeName(type) + ", got " + describe(n) + beyond<T>(n));
    }

    // Reads the items strictly: one bad number ends the whole list, reported at that item's
    // position.
    static std::vector<float> floats(FileTree& t, const YAML::Node& n, size_t minN, size_t maxN, FieldType type) {
        if (!n.IsSequence() || n.size() < minN || n.size() > maxN)
            throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type) + ", got " + describe(n));
        std::vector<float> v;
        for (size_t i = 0; i < n.size(); ++i) v.push_back(number<float>(t, n[i], FieldType::Float));
        return v;
    }

    // Returns the alternative of FieldValue that matches `type`, which is what the std::get calls
    // in header() and field() rely on. The reference types end in the error at the bottom, since
    // field() sends them to pendingRef() instead.
    FieldValue value(FileTree& t, const YAML::Node& n, FieldType type) {
        switch (type) {
            case FieldType::Int: return number<int>(t, n, type);
            case FieldType::Float: return number<float>(t, n, type);
            case FieldType::Bool: return number<bool>(t, n, type);
            case FieldType::String: return scalar(t, n, "value");
            case FieldType::Clip: {
                // Null and "" both mean no clip. Other names must already be in the AudioLibrary
                // when the file is parsed.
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
                // The upper bound is 1048576 numbers, and an empty list is allowed.
                return floats(t, n, 0, 1u << 20, type);
            }
            case FieldType::Vec3List: {
                if (!n.IsSequence() && !n.IsNull())
                    throw LoadError(posOf(t.file, n), std::string("expected ") + fieldTypeName(type));
                std::vector<vec3> out;
                for (size_t i = 0; n.IsSequence() && i < n.size(); ++i) {
                    // Each item must be a list of exactly three numbers; one that is not ends the
                    // field.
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
            // The digits are checked before std::stoi sees them: it would throw a standard
            // exception, which attempt() does not catch. Text that fails the test falls through to
            // the error at the end.
            if ((h.size() == 6 || h.size() == 8) && h.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                // `i` is an offset in characters, so the components start at 0, 2, 4 and 6.
                // "#ff8000" gives 1, 128/255 = about 0.502, 0, and alpha 1 as there are no further
                // digits.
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

    static std::string outOfRange(const YAML::Node& n) {
        return quotedText(n.Scalar()) + " is not a number " + limits::kMagnitudeText;
    }

    static YAML::Node load(const std::string& text, const std::string& file) { return loadYamlDocument(text, file); }

    std::string contentDir_;
    Problems problems_;
    // Finished trees by prefab name. They are copied into instances and must not be changed, since
    // later instances start from the same entry.
    std::map<std::string, ObjectDesc> prefabs_;
    // The "/Path" references of each cached prefab, filled just before its tree enters `prefabs_`,
    // so that a cache hit finds both.
    std::map<std::string, std::vector<PendingRef>> prefabSceneRefs_;
    // The prefabs being parsed, outermost first.
    std::vector<std::string> stack_;
};

}  // namespace

// A new Parser for each call, so cached prefabs last for one parse and the next one reads their
// files again.
std::unique_ptr<SceneTemplate> parseSceneYaml(const std::string& text, const std::string& file,
                                              const std::string& contentDir, std::vector<std::string>& errors) {
    return Parser(contentDir, errors).scene(text, file);
}

std::unique_ptr<SceneTemplate> parsePrefabYaml(const std::string& name, const std::string& contentDir,
                                               std::vector<std::string>& errors) {
    return Parser(contentDir, errors).prefabAlone(name);
}

}  // namespace ch
