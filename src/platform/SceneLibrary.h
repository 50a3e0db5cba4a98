#pragma once
// Scene files by name from the content folder, parsed once and cached.
#include <map>
#include <memory>
#include <string>

#include "platform/SceneTemplate.h"

namespace ch {

class SceneLibrary {
public:
    explicit SceneLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    // The template of content/scenes/NAME.yaml; throws LoadError.
    const SceneTemplate& get(const std::string& name);
    // Parses a file outside the catalogue (tests, tools).
    static std::unique_ptr<SceneTemplate> parseFile(const std::string& file, const std::string& contentDir);
    static std::unique_ptr<SceneTemplate> parseText(const std::string& text, const std::string& fileLabel,
                                                    const std::string& contentDir);
    const std::string& contentDir() const { return contentDir_; }

private:
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<SceneTemplate>> cache_;
};

}  // namespace ch
