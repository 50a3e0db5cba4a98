/*
 * Walks the object tree of a scene template and reports settings that cannot work: files that are
 * missing, words outside a field's choices, references to objects without the wanted component,
 * and button calls that no handler would receive. The walk does not stop at a problem; each check
 * adds a message, built with the position of the setting, to one shared vector and goes on.
 * References are lists of child indices resolved from the template's roots, while classes and
 * their handlers come from the Registry. One map of files already looked at serves the whole walk.
 */
#include "core/SceneCheck.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/ContentPath.h"
#include "core/Registry.h"
#include "core/TextFile.h"
#include "core/ui/UIButton.h"

namespace ch {

namespace {

// The fields of a button that name a handler, and the field naming whose it is.
struct CallField {
    const char* call;
    const char* target;
};
// Both calls go to the same target field, so one wrong target can be reported twice, once for each
// call that is set.
constexpr CallField kButtonCalls[] = {{"call", "target"}, {"release", "target"}};

// Follows child indices down from the roots: {0, 2} is the third child of the first root. Gives
// null for a none reference, an empty index list or an index out of range. The names passed on the
// way are appended to `path`, so the caller hands in an empty string, and after a failed walk it
// holds the part that was found.
const ObjectDesc* objectAt(const SceneTemplate& t, const RefPath& r, std::string* path = nullptr) {
    if (r.none) return nullptr;
    const ObjectDesc* o = nullptr;
    const std::vector<ObjectDesc>* level = &t.roots;
    for (uint32_t i : r.indices) {
        if (i >= level->size()) return nullptr;
        o = &(*level)[i];
        level = &o->children;
        if (path) *path += (path->empty() ? "" : "/") + o->name;
    }
    return o;
}

// Compares ClassInfo pointers, so `cls` has to be the same registered entry that the component
// descriptions hold. A null object carries nothing.
bool carries(const ObjectDesc* o, const ClassInfo* cls) {
    if (!o) return false;
    for (const auto& c : o->components)
        if (c.cls == cls) return true;
    return false;
}

// Null means the description holds no such field, which the callers treat as left empty and not as
// an error. The result points into `c`.
const FieldSetting* setting(const ComponentDesc& c, const char* field) {
    for (const auto& f : c.fields)
        if (f.field->name == field) return &f;
    return nullptr;
}

std::string handlerList(const ClassInfo& cls) {
    std::string out;
    for (const auto& [name, fn] : cls.handlers) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

// A class-less call ("pause") names no class: it goes to the one component of
// the target that has that handler. A prefab checked on its own may leave it
// to the scene that instances it to add that component.
void checkClasslessCall(const SceneTemplate& t, const ComponentDesc& button, const CallField& f,
                        const std::string& handler, CallCheck mode,
                        const std::function<void(const std::string&)>& fail) {
    const FieldSetting* target = setting(button, f.target);
    if (!target) return;  // left empty: the press does nothing, by design
    std::string path;
    // std::get throws if the value is of another kind, so the field named in kButtonCalls must be
    // an object reference.
    const RefPath& ref = std::get<RefPath>(target->value);
    if (ref.none) return;
    const ObjectDesc* o = objectAt(t, ref, &path);
    if (!o) return;
    std::vector<std::string> with;
    for (const auto& c : o->components)
        if (c.cls->hasHandler(handler)) with.push_back(c.cls->name);
    // Only the case of no handler is let through for an open prefab. Two or more are still
    // reported below, since adding a component in the scene cannot make the call less ambiguous.
    if (with.empty() && mode == CallCheck::OpenPrefab) return;
    if (with.empty())
        return fail("no component of its " + std::string(f.target) + " '" + path + "' has a handler '" + handler + "'");
    // Counts components, not classes, so the same class twice on the target is ambiguous too. With
    // "pause" handled by Door and Timer, the message lists "Door, Timer".
    if (with.size() > 1) {
        std::string names;
        for (const auto& n : with) names += (names.empty() ? "" : ", ") + n;
        fail(std::to_string(with.size()) + " components of its " + f.target + " '" + path + "' have a handler '" +
             handler + "' (" + names + "): name one as Class." + handler);
    }
}

// A text with one inner dot is split there, "Door.open" into class "Door" and handler "open";
// ".open", "Door." and "a.b.c" are refused. Class and handler are looked up before the target, so
// a misspelt one is reported even when the target is left empty.
void checkCall(const SceneTemplate& t, const ComponentDesc& button, const CallField& f, CallCheck mode,
               std::vector<std::string>& errors) {
    const FieldSetting* call = setting(button, f.call);
    if (!call) return;
    const std::string& text = std::get<std::string>(call->value);
    if (text.empty()) return;
    // Each message takes the position of the call's own setting, even when the trouble lies with
    // the target.
    auto fail = [&](const std::string& why) {
        errors.push_back(LoadError(call->pos, "button call '" + text + "': " + why).what());
    };
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return checkClasslessCall(t, button, f, text, mode, fail);
    if (dot == 0 || dot + 1 == text.size() || text.find('.', dot + 1) != std::string::npos)
        return fail("not Class.handler or handler");
    const std::string className = text.substr(0, dot), handler = text.substr(dot + 1);
    const ClassInfo* cls = Registry::instance().find(className);
    if (!cls) return fail("unknown class '" + className + "'");
    if (!cls->hasHandler(handler))
        return fail(className + " has no handler '" + handler + "' (it has " + handlerList(*cls) + ")");
    const FieldSetting* target = setting(button, f.target);
    if (!target) return;  // left empty: the press does nothing, by design
    std::string path;
    const RefPath& ref = std::get<RefPath>(target->value);
    const ObjectDesc* o = objectAt(t, ref, &path);
    // The mode plays no part here: a call that names its class needs that component on the target
    // already, in an open prefab as well. A target set to none passes.
    if (!ref.none && !carries(o, cls)) fail("its " + std::string(f.target) + " '" + path + "' has no " + className + " component");
}

// Texts naming content files (MeshRenderer.model, UIImage.texture, ...) must
// find them inside the content folder. A big scene names the same few files
// thousands of times: each is looked at once (`seen`: file to problem, "" if none).
void checkNamedFiles(const ComponentDesc& c, const FieldSetting& f, const std::string& dir,
                     std::map<std::string, std::string>& seen, std::vector<std::string>& errors) {
    std::vector<std::string> names;
    // The field holds either one text or a list of them; a value of any other kind leaves `names`
    // empty and nothing is checked.
    if (const auto* one = std::get_if<std::string>(&f.value)) names.push_back(*one);
    if (const auto* many = std::get_if<std::vector<std::string>>(&f.value)) names = *many;
    for (const auto& n : names) {
        if (n.empty()) continue;
        // Folder "textures", name "ui/logo" and extension ".png" give the key
        // "textures/ui/logo.png". The content folder can stay out of the key because it is the
        // same for the whole walk.
        const std::string file = f.field->folder + "/" + n + f.field->extension;
        // A new entry starts as "", which already means no problem, so only a failure has to be
        // written into it.
        auto [it, fresh] = seen.try_emplace(file);
        if (fresh) {
            std::string why;
            const std::string path = contentPath(dir, f.field->folder, n, f.field->extension, why);
            if (path.empty())
                it->second = "bad file name '" + n + "': " + why;
            else if (const auto no = unreadable(path))
                it->second = no->missing ? "no file " + file + " in " + dir : file + ": " + no->why;
        }
        // Stands outside the `fresh` block so that each setting naming a bad file gets an error at
        // its own position, though the disk is looked at once.
        if (!it->second.empty())
            errors.push_back(LoadError(f.pos, c.cls->name + "." + f.field->name + ": " + it->second).what());
    }
}

// Checks the object's own components first, then its children. The whole template is passed down
// beside the object because references count from the roots, not from here.
void checkObject(const SceneTemplate& t, const ObjectDesc& o, const ClassInfo* button, const std::string& dir,
                 CallCheck mode, std::map<std::string, std::string>& files, std::vector<std::string>& errors) {
    for (const auto& c : o.components) {
        for (const auto& f : c.fields)
            if (!f.field->folder.empty()) checkNamedFiles(c, f, dir, files, errors);
        for (const auto& f : c.fields) {
            const auto& words = f.field->choices;
            const auto* text = std::get_if<std::string>(&f.value);
            // The match is exact, including case, and an empty text fails unless the choices
            // contain one.
            if (words.empty() || !text || std::find(words.begin(), words.end(), *text) != words.end()) continue;
            std::string list;
            for (const auto& w : words) list += (list.empty() ? "" : ", ") + w;
            errors.push_back(
                LoadError(f.pos, c.cls->name + "." + f.field->name + ": '" + *text + "' is not one of " + list).what());
        }
        for (const auto& f : c.fields) {
            if (f.field->type != FieldType::Component) continue;
            const auto& r = std::get<RefPath>(f.value);
            if (r.none) continue;
            // Serves only to put a name in the message. The test below compares types, so it works
            // for an unregistered type too, which is then called "such".
            const ClassInfo* want = Registry::instance().find(f.field->refType);
            bool ok = false;
            // A reference whose indices lead nowhere leaves `ok` false and gets the same message
            // as an object without the component.
            if (const ObjectDesc* target = objectAt(t, r))
                for (const auto& tc : target->components) ok = ok || tc.cls->type == f.field->refType;
            if (!ok)
                errors.push_back(LoadError(f.pos, c.cls->name + "." + f.field->name +
                                                      ": the object it refers to has no " +
                                                      (want ? want->name : std::string("such")) + " component")
                                     .what());
        }
        if (c.cls == button)
            for (const CallField& f : kButtonCalls) checkCall(t, c, f, mode, errors);
    }
    for (const auto& child : o.children) checkObject(t, child, button, dir, mode, files, errors);
}

}  // namespace

// Appends to `errors` without clearing it, so one vector can gather several templates. The map of
// files lives for one call, so the next call looks at the disk again.
void checkTemplate(const SceneTemplate& t, const std::string& contentDir, std::vector<std::string>& errors,
                   CallCheck calls) {
    const ClassInfo* button = Registry::instance().find(typeid(UIButton));
    std::map<std::string, std::string> files;
    for (const auto& r : t.roots) checkObject(t, r, button, contentDir, calls, files, errors);
}

}  // namespace ch
