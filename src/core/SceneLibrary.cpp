#include "core/SceneLibrary.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>

#include "core/ContentFormat.h"
#include "core/ContentPath.h"
#include "core/LoadError.h"
#include "core/Registry.h"
#include "core/SceneCheck.h"
#include "core/TextFile.h"

namespace ch {

SceneLibrary::SceneLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

SceneLibrary::~SceneLibrary() = default;

std::unique_ptr<SceneTemplate> SceneLibrary::parseText(const std::string& text, const std::string& fileLabel,
                                                       const std::string& contentDir,
                                                       std::vector<std::string>& errors) {
    auto t = ContentFormat::get().scene(text, fileLabel, contentDir, errors);
    if (t) checkTemplate(*t, contentDir, errors);
    return t;
}

std::unique_ptr<SceneTemplate> SceneLibrary::parseText(const std::string& text, const std::string& fileLabel,
                                                       const std::string& contentDir) {
    std::vector<std::string> errors;
    auto t = parseText(text, fileLabel, contentDir, errors);
    if (!errors.empty()) throw LoadError(std::move(errors));
    return t;
}

std::unique_ptr<SceneTemplate> SceneLibrary::parseFile(const std::string& file, const std::string& contentDir) {
    ReadRefusal refusal;
    const auto text = readTextFile(file, refusal);
    if (!text) throw LoadError(SourcePos{file, 1, 1}, refusal.missing ? "no such scene file" : refusal.why);
    return parseText(*text, file, contentDir);
}

std::vector<std::string> SceneLibrary::sceneLoads(const SceneTemplate& t, const std::string& contentDir,
                                                  std::vector<std::string>& errors) {
    std::vector<std::string> found;
    auto visit = [&](auto& self, const ObjectDesc& o) -> void {
        for (const auto& c : o.components)
            for (const auto& scene : c.cls->scenes) {
                const std::string file = contentDir + "/scenes/" + scene + ".yaml";
                // A file that is there but cannot be read says why when it is parsed.
                std::error_code ec;
                if (std::filesystem::status(file, ec).type() != std::filesystem::file_type::not_found) {
                    found.push_back(scene);
                } else {
                    errors.push_back(LoadError(c.pos, c.cls->name + " loads scene '" + scene +
                                                          "', which has no file (" + file + ")")
                                         .what());
                }
            }
        for (const auto& child : o.children) self(self, child);
    };
    for (const auto& r : t.roots) visit(visit, r);
    return found;
}

void SceneLibrary::parseInto(Entry& e, const std::string& name, const std::string& contentDir, bool keepTemplate) {
    try {
        parseOrThrow(e, name, contentDir, keepTemplate);
    } catch (const std::bad_alloc&) {
        // Freed first: the message needs a little memory of its own.
        e.scene.reset();
        e.loads.clear();
        e.errors.push_back(outOfMemory(contentDir + "/scenes/" + name + ".yaml").what());
    }
}

void SceneLibrary::parseOrThrow(Entry& e, const std::string& name, const std::string& contentDir, bool keepTemplate) {
    e.scene.reset();
    e.errors.clear();
    e.loads.clear();
    e.loadProblems.clear();
    e.parsed = true;
    std::string file = contentDir + "/scenes/" + name + ".yaml";
    std::string why = name.find('/') == std::string::npos ? "" : "a path (scenes are files directly in scenes/)";
    if (why.empty()) file = contentPath(contentDir, "scenes", name, ".yaml", why);
    if (!why.empty()) {
        e.errors.push_back(
            LoadError(SourcePos{contentDir + "/scenes/" + name + ".yaml", 1, 1}, "bad scene name '" + name + "': " + why)
                .what());
        return;
    }
    ReadRefusal refusal;
    const auto text = readTextFile(file, refusal);
    if (!text) {
        e.errors.push_back(
            LoadError(SourcePos{file, 1, 1}, refusal.missing ? "no scene named '" + name + "'" : refusal.why).what());
        return;
    }
    e.scene = parseText(*text, file, contentDir, e.errors);
    if (!e.scene) return;
    e.scene->name = name;
    e.loads = sceneLoads(*e.scene, contentDir, e.loadProblems);
    // Checked but not needed soon: what it leads to is all that stays.
    if (!keepTemplate) e.scene.reset();
}

SceneLibrary::Entry& SceneLibrary::parsed(const std::string& name, bool needTemplate) {
    std::shared_ptr<Entry>& e = entries_[name];
    if (!e) e = std::make_shared<Entry>();
    if (e->job) {
        auto job = std::move(e->job);
        pool_->finish(job);  // runs it here if no worker has begun it
        if (e->unwanted && !needTemplate) e->scene.reset();
    }
    e->unwanted = false;
    if (!e->parsed || (needTemplate && !e->scene && e->errors.empty())) parseInto(*e, name, contentDir_, needTemplate);
    return *e;
}

void SceneLibrary::settle() {
    settling_ = false;
    std::set<std::string> seen;  // a prefab's problem shows in every scene using it
    std::vector<std::string> problems;
    std::vector<std::string> todo = loaded_;
    std::set<std::string> reached(todo.begin(), todo.end());
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        const Entry& e = parsed(name, false);
        problems.insert(problems.end(), e.errors.begin(), e.errors.end());
        problems.insert(problems.end(), e.loadProblems.begin(), e.loadProblems.end());
        for (const auto& next : e.loads)
            if (reached.insert(next).second) todo.push_back(next);
    }
    for (const auto& line : problems)
        if (seen.insert(line).second) refused_.push_back(line);
}

const SceneTemplate& SceneLibrary::get(const std::string& name) {
    if (!registryProblems_) registryProblems_ = Registry::instance().problems();
    if (!registryProblems_->empty()) throw ContentRefused(*registryProblems_);
    if (settling_) settle();
    if (!refused_.empty()) throw ContentRefused(refused_);
    const Entry& e = parsed(name, true);
    if (!e.errors.empty()) throw LoadError(e.errors);
    if (std::find(loaded_.begin(), loaded_.end(), name) == loaded_.end()) loaded_.push_back(name);
    keepNear(name, e);
    return *e.scene;
}

void SceneLibrary::keepNear(const std::string& name, const Entry& current) {
    // Only what the player can reach next stays parsed: a mode scene's
    // template is tens of megabytes of heap, and the other mode's is no use
    // in this one. The scenes reachable next are parsed ahead again.
    near_ = {name};
    near_.insert(current.loads.begin(), current.loads.end());
    for (auto& [scene, e] : entries_) {
        if (near_.count(scene)) {
            e->unwanted = false;
            continue;
        }
        if (e->job) {
            // One never begun never counts as done. One a worker runs is not
            // waited for: the player did not ask for it. It writes into the
            // entry, which drops the template once the parse is over.
            if (pool_->dropIfQueued(e->job)) {
                parsesRunning_.fetch_sub(1, std::memory_order_release);
            } else if (!pool_->done(e->job)) {
                e->unwanted = true;
                continue;
            }
            e->job.reset();
        }
        e->scene.reset();
    }
    if (!pool_) return;  // nothing parses ahead before prefetchAll()
    for (const std::string& next : near_) {
        const auto it = entries_.find(next);
        const bool waiting = it != entries_.end() && (it->second->job || it->second->scene || !it->second->errors.empty());
        if (!waiting) submitParse(next);
    }
}

void SceneLibrary::submitParse(const std::string& name) {
    auto& e = entries_[name];
    if (!e) e = std::make_shared<Entry>();
    // A plain pointer: the entry holds the job, and the pool (declared
    // last) stops its workers before the entries go.
    // The job does not return memory itself: trimming from a worker walks
    // every thread's heap while the others allocate; the engine does it
    // between frames when the pool is quiet.
    parsesRunning_.fetch_add(1, std::memory_order_relaxed);
    e->job = pool_->submit([this, entry = e.get(), name, dir = contentDir_,
                            keep = near_.count(name) > 0 || near_.empty()] {
        struct Count {
            SceneLibrary& lib;
            ~Count() {
                lib.parsesDone_.fetch_add(1, std::memory_order_relaxed);
                lib.parsesRunning_.fetch_sub(1, std::memory_order_release);
            }
        } count{*this};
        parseInto(*entry, name, dir, keep);
    });
}

bool SceneLibrary::takeFinishedParses() {
    const unsigned done = parsesDone_.load(std::memory_order_relaxed);
    if (done == parsesTaken_) return false;
    parsesTaken_ = done;
    return true;
}

std::vector<std::string> SceneLibrary::catalogue() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(contentDir_ + "/scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".yaml") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SceneLibrary::prefetchAll() {
    if (!pool_) {
        ContentFormat::get().prepare();
        pool_ = std::make_unique<WorkerPool>(1);
    }
    settling_ = true;
    parseAhead();
}

void SceneLibrary::collectFinished() {
    for (auto& [name, e] : entries_) {
        if (!e->job || !pool_->done(e->job)) continue;
        e->job.reset();
        if (e->unwanted) e->scene.reset();
        e->unwanted = false;
    }
}

std::optional<std::string> SceneLibrary::nextAhead() const {
    // Breadth first from the scenes loaded so far: the nearest first.
    std::vector<std::string> todo = loaded_;
    std::set<std::string> reached(todo.begin(), todo.end());
    for (size_t i = 0; i < todo.size(); ++i) {
        const auto it = entries_.find(todo[i]);
        if (it == entries_.end() || !it->second->parsed) return todo[i];
        for (const auto& next : it->second->loads)
            if (reached.insert(next).second) todo.push_back(next);
    }
    return std::nullopt;
}

void SceneLibrary::parseAhead() {
    if (!pool_) return;
    collectFinished();
    if (parsing() || !settling_) return;  // one at a time; once settled, keepNear asks for what is near
    if (const auto next = nextAhead()) submitParse(*next);
}

bool SceneLibrary::readyFor(const std::string&) const {
    if (!settling_ || !pool_ || pool_->workers() == 0) return true;
    return !parsing() && !nextAhead();
}

}  // namespace ch
