/*
 * Loads the main menu through a delayed call by name, so the string given to invoke must match the
 * registered handler.
 */
#include "game/menus/LoadingToMainMenu.h"

#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

static const Registration<LoadingToMainMenu> reg("LoadingToMainMenu", [](auto& c) {
    c.handler("t2", &LoadingToMainMenu::t2).invokes("t2").loadsScene("MainMenu");
});

void LoadingToMainMenu::start() { invoke("t2", 3.0f); }

void LoadingToMainMenu::t2() { SceneManager::load("MainMenu"); }

}  // namespace ch
