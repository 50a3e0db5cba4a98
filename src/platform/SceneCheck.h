#pragma once
// Checks that a parsed scene works as the player will meet it, whatever format
// it was read from: component references land on an object carrying that
// class; every button call names a class, one of its handlers, and a target
// that carries the class; every field naming a content file (a model, a
// texture, an animation file) finds it in `contentDir`. Each problem is
// appended to `errors` as "file:line:column: message" at the value that is wrong.
#include <string>
#include <vector>

#include "platform/SceneTemplate.h"

namespace ch {

void checkTemplate(const SceneTemplate& t, const std::string& contentDir, std::vector<std::string>& errors);

}  // namespace ch
