#pragma once
// Scene files by name from the content folder, parsed once and cached. The
// parsing itself is the content format's (a backend); the library keeps the
// catalogue, the cache and the parse-ahead pool.
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SceneTemplate.h"
#include "core/WorkerPool.h"

namespace ch {

class SceneLibrary {
public:
    explicit SceneLibrary(std::string contentDir);
    ~SceneLibrary();

    // The template of content/scenes/NAME.yaml; throws LoadError. Nothing loads
    // while a class registration is broken (Registry::problems). The first
    // call after prefetchAll() checks the scenes the game needs: the ones
    // loaded so far (the boot scene) and every scene their classes load by
    // name, and theirs, finishing their parses (one still queued runs here at
    // once). If any of them is missing or has a problem, this call and every
    // later one throw all the problems, one line each: the game goes no
    // further than the boot card.
    // Afterwards only NAME and the scenes its classes load keep their
    // templates (those are parsed ahead again); the others are dropped and
    // parsed again when needed. A parse of one of those still running on the
    // worker is not waited for: it ends on its own and its template goes
    // then. The reference lasts until the next call.
    const SceneTemplate& get(const std::string& name);
    // Starts parsing ahead, on a worker while the boot card shows, the scenes
    // reachable from those loaded so far: one at a time (a mode scene's parse
    // tree is tens of megabytes, two at once would double the peak), nearest
    // first. A scene nothing leads to is not parsed ahead. The scenes near the
    // current one keep their templates, so a later load only instances (big
    // scenes take a good part of a second to parse).
    void prefetchAll();
    // Goes on with the parse ahead: hands the next scene to the worker once
    // the last is done. Called between frames.
    void parseAhead();
    // Whether get(name) can run now without the main thread waiting for a
    // worker's parse of another scene (the first load after the boot checks
    // every scene the game needs). Where there is no worker, get() parses
    // itself and this is always true.
    bool readyFor(const std::string& name) const;
    // Whether a parse runs on the pool right now.
    bool parsing() const { return parsesRunning_.load(std::memory_order_acquire) != 0; }
    // True once for each batch of parses finished since the last call (a
    // mode scene's parse leaves tens of megabytes freed but resident).
    bool takeFinishedParses();
    // Names of the scene files of the content folder, sorted.
    std::vector<std::string> catalogue() const;
    const std::string& contentDir() const { return contentDir_; }

    // Parses a file outside the catalogue (tests, tools); throws LoadError with every problem found.
    static std::unique_ptr<SceneTemplate> parseFile(const std::string& file, const std::string& contentDir);
    static std::unique_ptr<SceneTemplate> parseText(const std::string& text, const std::string& fileLabel,
                                                    const std::string& contentDir);
    // The same without throwing: problems are appended to `errors`.
    static std::unique_ptr<SceneTemplate> parseText(const std::string& text, const std::string& fileLabel,
                                                    const std::string& contentDir, std::vector<std::string>& errors);
    // The scenes that classes used in `t` load by name; one with no file in
    // `contentDir` is a problem, at the component that would load it.
    static std::vector<std::string> sceneLoads(const SceneTemplate& t, const std::string& contentDir,
                                               std::vector<std::string>& errors);

private:
    struct Entry {
        bool parsed = false;                  // read and checked once
        std::unique_ptr<SceneTemplate> scene; // kept while the scene is near
        std::vector<std::string> errors;
        std::vector<std::string> loads;        // the scenes its classes load
        std::vector<std::string> loadProblems; // ones of those with no file
        std::shared_ptr<WorkerPool::Job> job;  // parsing ahead until finished
        bool unwanted = false;                 // no longer near while a worker parsed it
    };
    static void parseInto(Entry& e, const std::string& name, const std::string& contentDir, bool keepTemplate);
    static void parseOrThrow(Entry& e, const std::string& name, const std::string& contentDir, bool keepTemplate);
    Entry& parsed(const std::string& name, bool needTemplate);
    void settle();
    void keepNear(const std::string& name, const Entry& current);
    void submitParse(const std::string& name);
    void collectFinished();
    std::optional<std::string> nextAhead() const;

    std::string contentDir_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
    std::optional<std::vector<std::string>> registryProblems_;
    std::vector<std::string> loaded_;     // scenes handed out, in order
    std::set<std::string> near_;          // the last one handed out and the scenes it leads to
    bool settling_ = false;               // prefetchAll ran; the next get settles
    std::vector<std::string> refused_;    // every problem of the settled catalogue
    std::atomic<unsigned> parsesRunning_{0}, parsesDone_{0};
    unsigned parsesTaken_ = 0;            // parsesDone_ at the last takeFinishedParses
    std::unique_ptr<WorkerPool> pool_;    // last: its workers stop before the entries go
};

}  // namespace ch
