/*
 * Turns a model name into a parsed Model, reading the file on the first request and answering
 * later ones from a map keyed by the full path. find() does the loading and get() adds the message
 * on standard error. Failures are kept like successes, so a bad file is neither read again nor
 * reported twice by get(). The content folder is part of the key, so models from different folders
 * do not mix.
 */
#include "core/mesh/ModelLibrary.h"

#include <cstdio>
#include <new>

#include "core/ContentFormat.h"
#include "core/ContentPath.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/TextFile.h"

namespace ch {

ModelLibrary& ModelLibrary::instance() {
    static ModelLibrary lib;
    return lib;
}

void ModelLibrary::setContentDir(std::string dir) { contentDir_ = std::move(dir); }

std::string ModelLibrary::contentDir() const {
    if (!contentDir_.empty()) return contentDir_;
    if (Engine* e = Engine::currentOrNull()) return e->config().contentDir;
    return CRUDEHAUL_SOURCE_CONTENT;
}

const Model* ModelLibrary::find(const std::string& name, std::string& error) {
    const std::string path = contentDir() + "/models/" + name + ".yaml";
    auto it = byPath_.find(path);
    if (it == byPath_.end()) {
        Entry e;
        try {
            std::string why;
            // A refused name throws before the file is opened and ends up as a stored error like a
            // failed read or parse.
            if (contentPath(contentDir(), "models", name, ".yaml", why).empty())
                throw LoadError(SourcePos{path, 1, 1}, "bad model name '" + name + "': " + why);
            ReadRefusal refusal;
            const auto text = readTextFile(path, refusal);
            if (!text) throw LoadError(SourcePos{path, 1, 1}, refusal.missing ? "cannot open model file" : refusal.why);
            e.model = std::make_unique<Model>(ContentFormat::get().model(*text, path));
            e.model->name = name;
        } catch (const LoadError& err) {
            e.error = err.what();
        } catch (const std::bad_alloc&) {
            e.error = outOfMemory(path).what();
        }
        it = byPath_.emplace(path, std::move(e)).first;
    }
    // Written on success too, where it clears whatever the caller's string held.
    error = it->second.error;
    return it->second.model.get();
}

const Model* ModelLibrary::get(const std::string& name) {
    std::string error;
    const Model* m = find(name, error);
    if (!m) {
        // find() has just stored an entry under this same key, so this looks it up and does not
        // create one.
        Entry& e = byPath_[contentDir() + "/models/" + name + ".yaml"];
        if (!e.reported) std::fprintf(stderr, "%s\n", error.c_str());
        e.reported = true;
    }
    return m;
}

}  // namespace ch
