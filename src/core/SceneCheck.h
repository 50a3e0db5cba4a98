#pragma once
// Checks that a parsed scene works as the player will meet it, whatever format
// it was read from: component references land on an object carrying that
// class; every button call names a class, one of its handlers, and a target
// that carries the class, or names a handler alone that exactly one component
// of its target has; every field naming a content file (a model, a
// texture, an animation file) finds it in `contentDir`; a text that picks
// one of a few words (a particle kind) is one of them. Each problem is
// appended to `errors` as "file:line:column: message" at the value that is wrong.
#include <string>
#include <vector>

#include "core/SceneTemplate.h"

namespace ch {

// OpenPrefab: a prefab checked on its own, before any scene adds components to
// it; a class-less call whose target has no component with that handler yet
// is left to the scenes that instance it.
enum class CallCheck { Complete, OpenPrefab };

void checkTemplate(const SceneTemplate& t, const std::string& contentDir, std::vector<std::string>& errors,
                   CallCheck calls = CallCheck::Complete);

}  // namespace ch
