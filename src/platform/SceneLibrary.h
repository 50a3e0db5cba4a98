#pragma once
// Scene files by name from the content folder, parsed once and cached.
#include <future>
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
    // Starts parsing every other scene file on worker threads, so a later
    // load only instances (big scenes parse in a good part of a second).
    // A file that fails reports its error when that scene is loaded.
    void prefetchAll();
    // Parses a file outside the catalogue (tests, tools).
    static std::unique_ptr<SceneTemplate> parseFile(const std::string& file, const std::string& contentDir);
    static std::unique_ptr<SceneTemplate> parseText(const std::string& text, const std::string& fileLabel,
                                                    const std::string& contentDir);
    const std::string& contentDir() const { return contentDir_; }

private:
    std::string contentDir_;
    std::unique_ptr<SceneTemplate> parseScene(const std::string& name) const;
    std::map<std::string, std::unique_ptr<SceneTemplate>> cache_;
    std::map<std::string, std::future<std::unique_ptr<SceneTemplate>>> pending_;
};

}  // namespace ch
