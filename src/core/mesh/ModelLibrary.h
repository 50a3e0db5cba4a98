#pragma once
// Model files by name from content/models/, parsed once and kept.
#include <map>
#include <memory>
#include <string>

#include "core/mesh/Model.h"

namespace ch {

class ModelLibrary {
public:
    static ModelLibrary& instance();
    // Folder holding models/. Unset, it is the running engine's content folder
    // (or the source tree's content when no engine runs).
    void setContentDir(std::string dir);
    std::string contentDir() const;
    // content/models/NAME.yaml, or nullptr when it is missing or malformed;
    // the reason ("file:line:column: message") is said once on standard error.
    const Model* get(const std::string& name);
    // The same without printing; `error` says why on nullptr.
    const Model* find(const std::string& name, std::string& error);

private:
    struct Entry {
        std::unique_ptr<Model> model;
        std::string error;
        bool reported = false;
    };
    std::string contentDir_;
    std::map<std::string, Entry, std::less<>> byPath_;
};

}  // namespace ch
