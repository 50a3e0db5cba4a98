#pragma once
// `crudehaul --check`: every scene, prefab, model, animation, ad file and
// texture of a content folder is loaded and every problem is printed on
// standard error as "file:line:column: message", each once. Returns the exit
// status: 0 when there is none, 2 otherwise.
#include "app/Layer.h"

#include <string>

namespace ch {

int checkContent(const std::string& contentDir);

}  // namespace ch
