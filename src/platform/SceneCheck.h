#pragma once
// Checks that a parsed scene works as the player will meet it, whatever format
// it was read from: component references land on an object carrying that
// class, and every button call names a class, one of its handlers, and a
// target that carries the class. Each problem is appended to `errors` as
// "file:line:column: message" at the value that is wrong.
#include <string>
#include <vector>

#include "platform/SceneTemplate.h"

namespace ch {

void checkTemplate(const SceneTemplate& t, std::vector<std::string>& errors);

}  // namespace ch
