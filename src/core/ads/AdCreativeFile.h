#pragma once
// Reads the creatives of content/ads/*.yaml. A file that is not valid is
// skipped with one line on standard error naming file, line and problem; ads
// never stop the game.
#include <string>
#include <vector>

#include "core/ads/AdCreative.h"

namespace ch::ads {

// Every creative of one file; throws LoadError("file:line:column: ...").
std::vector<AdCreative> parseAdCreativeFile(const std::string& path);

// Every creative of every *.yaml file in `dir`, files in name order. Bad files
// are reported on stderr and left out. Read once per folder and kept.
const std::vector<AdCreative>& adCatalogue(const std::string& dir);

}  // namespace ch::ads
