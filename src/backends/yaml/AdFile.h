#pragma once
// Ad files (YAML): the creatives of one promoted game. Throws LoadError
// "file:line:column: message" at the first problem.
#include "backends/yaml/Layer.h"

#include <string>
#include <vector>

#include "core/AdCreative.h"

namespace ch {

std::vector<AdCreative> parseAdText(const std::string& text, const std::string& file);

}  // namespace ch
