#include "game/menus/QuitCode.h"

#include "core/App.h"
#include "core/Input.h"
#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

static const Registration<QuitCode> reg("QuitCode", [](auto& c) {
    c.field("Quit", &QuitCode::Quit).handler("Yes", &QuitCode::Yes).handler("No", &QuitCode::No);
});

// The prompt only opens here; nothing pauses behind it.
void QuitCode::update() {
    if (Input::backKeyDown()) Quit->setActive(true);
}

void QuitCode::Yes() { App::quit(); }

// Staying reloads the scene, so everything in it starts over.
void QuitCode::No() {
    Quit->setActive(false);
    const std::string scene = SceneManager::activeSceneName();
    SceneManager::load(scene);
}

}  // namespace ch
