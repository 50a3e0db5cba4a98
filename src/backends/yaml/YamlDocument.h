#pragma once
// The YAML document of a content file, for every YAML file the game reads.
#include "backends/yaml/Layer.h"

#include <yaml-cpp/yaml.h>

#include <string>

namespace ch {

// Throws LoadError at file:line:column saying what is wrong in words: a NUL
// byte, a file past the size limits (core/ContentLimits.h), lists and maps nested past the reader's limit, malformed YAML, or a
// file with nothing in it (every content file holds a map).
YAML::Node loadYamlDocument(const std::string& text, const std::string& file);

}  // namespace ch
