#pragma once
// Reads content/models/NAME.yaml. Throws LoadError "file:line:column: message".
#include "backends/yaml/Layer.h"

#include <string>

#include "core/mesh/Model.h"

namespace ch {

Model parseModelFile(const std::string& path);
Model parseModelText(const std::string& text, const std::string& fileLabel);

}  // namespace ch
