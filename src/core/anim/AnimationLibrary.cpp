#include "core/anim/AnimationLibrary.h"

#include <map>

#include "core/ContentFormat.h"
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

std::string AnimationLibrary::pathOf(const std::string& name) {
    const Engine* e = Engine::currentOrNull();
    const std::string dir = e ? e->config().contentDir : std::string("content");
    return dir + "/animations/" + name + ".yaml";
}

std::shared_ptr<const AnimationClipSet> AnimationLibrary::get(const std::string& name) {
    const std::string path = pathOf(name);
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw LoadError(SourcePos{path, 1, 1}, "bad animation file name '" + name + "'");
    // A file of one unnamed clip names it after the file ("game/garage/TruckCome" gives "TruckCome").
    const size_t slash = name.rfind('/');
    const std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto text = readTextFile(path);
    if (!text) throw LoadError(SourcePos{path, 1, 1}, "no such animation file");
    auto set = std::make_shared<const AnimationClipSet>(ContentFormat::get().animations(*text, path, stem));
    c.emplace(path, set);
    return set;
}

void AnimationLibrary::clear() { cache().clear(); }

}  // namespace ch
