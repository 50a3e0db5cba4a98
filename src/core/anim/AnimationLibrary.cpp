/*
 * Turns a name into a path, and the path into a parsed clip set held in a process-wide cache. The
 * content folder is asked for on each call, so the same name gives another path, and another
 * entry, when the folder changes.
 */
#include "core/anim/AnimationLibrary.h"

#include <map>

#include "core/ContentFormat.h"
#include "core/ContentPath.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/TextFile.h"

namespace ch {

namespace {
std::map<std::string, std::shared_ptr<const AnimationClipSet>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimationClipSet>> c;
    return c;
}
}  // namespace

std::string AnimationLibrary::contentDir() {
    const Engine* e = Engine::currentOrNull();
    return e ? e->config().contentDir : std::string("content");
}

std::string AnimationLibrary::pathOf(const std::string& name) { return contentDir() + "/animations/" + name + ".yaml"; }

std::shared_ptr<const AnimationClipSet> AnimationLibrary::get(const std::string& name) {
    const std::string path = pathOf(name);
    auto& c = cache();
    // Only names that passed the check below ever get into the cache, so a hit needs no second
    // check.
    if (auto it = c.find(path); it != c.end()) return it->second;
    std::string why;
    if (contentPath(contentDir(), "animations", name, ".yaml", why).empty())
        throw LoadError(SourcePos{path, 1, 1}, "bad animation file name '" + name + "': " + why);
    // A file of one unnamed clip names it after the file ("game/garage/TruckCome" gives "TruckCome").
    const size_t slash = name.rfind('/');
    const std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    ReadRefusal refusal;
    const auto text = readTextFile(path, refusal);
    if (!text) throw LoadError(SourcePos{path, 1, 1}, refusal.missing ? "no such animation file" : refusal.why);
    auto set = std::make_shared<const AnimationClipSet>(ContentFormat::get().animations(*text, path, stem));
    // Reached only after a successful parse: a missing or bad file leaves no entry, and the next
    // get reads it again.
    c.emplace(path, set);
    return set;
}

// Components that hold a set keep it alive through their shared_ptr and go on with the old clips;
// only later calls to get read the files anew.
void AnimationLibrary::clear() { cache().clear(); }

}  // namespace ch
