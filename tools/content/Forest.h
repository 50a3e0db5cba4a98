#pragma once
// Trees from the forest maps: each square of the map gets its number of trees
// of each kind at seeded places, none on or beside a road, none in a place,
// none closer than `spacing` to another, each stood on the ground.
#include <vector>

#include "Land.h"
#include "Placer.h"
#include "RoadNet.h"
#include "Source.h"

namespace ch::content {

// Trees keep clear of what the placer has stood so far, and are as solid as solids.yaml says.
YAML::Node growForest(const SourceFile& f, const Land& land, const RoadNet& roads, const Placer& placer);

}  // namespace ch::content
