#pragma once
// The save file in the browser: SQLite writes it in the page's memory, and
// every commit is then copied to IndexedDB (emscripten's IDBFS), so it is
// there within a second and when the page goes. A commit counts as saved only
// while those copies succeed: when the browser refuses them (storage full,
// private browsing) the store keeps its changes pending and the player sees
// the same notice as on the desktop, until a copy goes through again.
#include <memory>
#include <string>

#include "platform/PrefStore.h"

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
