#pragma once
// The content source: YAML files under content/source, read with the place of
// every value kept so that a bad one is named by file, line and column.
#include <yaml-cpp/yaml.h>

#include <stdexcept>
#include <string>

#include "core/Math.h"

namespace ch::content {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SourceFile {
    std::string path;
    YAML::Node root;
    static SourceFile load(const std::string& path);

    [[noreturn]] void fail(const YAML::Node& at, const std::string& what) const;
    const YAML::Node need(const YAML::Node& map, const char* key) const;
    double number(const YAML::Node& n) const;
    std::string text(const YAML::Node& n) const;
    // [x, z] on the ground, or [x, y, z] with its height: `pinned` says which.
    vec3 point(const YAML::Node& n, bool* pinned = nullptr) const;
};

}  // namespace ch::content
