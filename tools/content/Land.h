#pragma once
// The terrain of the source as the game builds it: the land alone (to lay
// roads on) and the land levelled under the laid roads (to stand things on).
#include <memory>
#include <vector>

#include "Source.h"
#include "core/Object.h"
#include "core/render/Terrain.h"

namespace ch::content {

class Land {
public:
    explicit Land(const SourceFile& file);
    const Terrain& terrain() const { return *terrain_; }
    // Levels the ground under these roads (their objects must outlive the land).
    void levelUnder(const std::vector<Object*>& roads);
    float height(float x, float z) const { return terrain_->heightAt(x, z); }
    // The lowest ground under a footprint (half sizes along the object's x and z, turned by yaw degrees).
    float lowestUnder(float x, float z, float halfX, float halfZ, float yaw) const;
    // The Terrain component as the content writes it, with its roads.
    YAML::Node component(const std::vector<std::string>& roadPaths) const;
    YAML::Node position() const { return file_.root["position"]; }

private:
    SourceFile file_;
    std::unique_ptr<Object> object_;
    Terrain* terrain_ = nullptr;
};

}  // namespace ch::content
