#pragma once
// Scene and prefab files (YAML) into scene templates; content/README.md has
// the format. Parsing goes on past a problem where it can: every problem
// found is appended to `errors` as "file:line:column: message", and the
// template holds what could be read (null when the text is no scene at all).
#include "backends/yaml/Layer.h"

#include <memory>
#include <string>
#include <vector>

#include "core/SceneTemplate.h"

namespace ch {

std::unique_ptr<SceneTemplate> parseSceneYaml(const std::string& text, const std::string& file,
                                              const std::string& contentDir, std::vector<std::string>& errors);
// prefabs/NAME.yaml on its own, as a scene whose one root is the prefab's.
std::unique_ptr<SceneTemplate> parsePrefabYaml(const std::string& name, const std::string& contentDir,
                                               std::vector<std::string>& errors);

}  // namespace ch
