#pragma once
// The save file in the browser: SQLite writes it in the page's memory, and
// every commit is then copied to IndexedDB (emscripten's IDBFS), so it is
// there within a second and when the page goes. When the browser refuses a
// copy (storage full, private browsing) the player sees the same notice as on
// the desktop, the page tries the copy again every second, and commits count
// as unsaved (kept pending by the store) until a copy goes through.
#include "backends/web/Layer.h"

#include <memory>
#include <string>

#include "core/PrefStore.h"

namespace ch {

class WebSaveStorage : public PrefStorage {
public:
    explicit WebSaveStorage(std::unique_ptr<PrefStorage> file);

    std::map<std::string, PrefValue> loadAll() override;
    bool commit(const std::map<std::string, PrefValue>& changed, std::string& error) override;
    std::string saveProblem() const override;

    // The folder the page keeps in IndexedDB.
    static std::string folder();
    // Starts a copy to IndexedDB now (one more follows if one is running).
    static void copyNow();
    // Why the last copy failed, empty while they succeed.
    static std::string copyProblem();

private:
    std::unique_ptr<PrefStorage> file_;
};

}  // namespace ch
