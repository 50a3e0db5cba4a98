#pragma once
// A mode scene from its frame (the scene as written, with a line marking
// where its traffic and its levels go) and its levels' intent.
#include <string>

#include "Land.h"
#include "Placer.h"
#include "RoadNet.h"
#include "Source.h"

namespace ch::content {

// The scene file's text.
std::string makeMode(const SourceFile& levels, const std::string& frameFile, const Land& land, RoadNet& roads,
                    Placer& placer);
// Where each level's drive starts, so the roads hold their height there.
std::vector<vec3> levelStarts(const SourceFile& levels);

}  // namespace ch::content
