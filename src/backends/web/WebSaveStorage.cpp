#include "backends/web/WebSaveStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace ch {

namespace {
EM_JS(char*, webSaveProblem, (), {
    var p = Module.crudehaulSave ? Module.crudehaulSave.problem : "the page has no save folder";
    return p ? stringToNewUTF8(p) : 0;
});
EM_JS(void, webSaveCopy, (), { if (Module.crudehaulSyncSave) Module.crudehaulSyncSave(); });
}  // namespace

WebSaveStorage::WebSaveStorage(std::unique_ptr<PrefStorage> file) : file_(std::move(file)) {}

std::map<std::string, PrefValue> WebSaveStorage::loadAll() { return file_->loadAll(); }

bool WebSaveStorage::commit(const std::map<std::string, PrefValue>& changed, std::string& error) {
    if (!file_->commit(changed, error)) return false;
    copyNow();
    // The copy runs in the background: what it said last stands for this one,
    // so a refusing browser keeps the changes pending (and retried).
    if (const std::string problem = copyProblem(); !problem.empty()) {
        error = problem;
        return false;
    }
    return true;
}

std::string WebSaveStorage::saveProblem() const {
    const std::string own = file_->saveProblem();
    return own.empty() ? copyProblem() : own;
}

std::string WebSaveStorage::folder() { return "/save"; }

void WebSaveStorage::copyNow() { webSaveCopy(); }

std::string WebSaveStorage::copyProblem() {
    char* p = webSaveProblem();
    if (!p) return {};
    std::string text(p);
    std::free(p);
    return text;
}

}  // namespace ch
