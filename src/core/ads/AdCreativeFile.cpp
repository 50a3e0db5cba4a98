/*
 * Loads ad creatives from a folder's YAML files: each file is read whole, parsed by the content
 * format and added to a list kept per folder for the life of the process.
 */
#include "core/ads/AdCreativeFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/ContentFormat.h"
#include "core/LoadError.h"
#include "core/TextFile.h"

namespace ch::ads {

std::vector<AdCreative> parseAdCreativeFile(const std::string& path) {
    ReadRefusal refusal;
    const auto text = readTextFile(path, refusal);
    if (!text) throw LoadError(path + ": " + refusal.why);
    return ContentFormat::get().ads(*text, path);
}

const std::vector<AdCreative>& adCatalogue(const std::string& dir) {
    static std::map<std::string, std::vector<AdCreative>> cache;
    if (auto it = cache.find(dir); it != cache.end()) return it->second;
    // Made before the folder is read, so a missing or empty folder is kept as an empty list; map
    // entries do not move, so the returned reference stays valid.
    std::vector<AdCreative>& all = cache[dir];
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Anything but a folder is read, so a FIFO or a link loop is said to be left out.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (!it->is_directory(statError) && it->path().extension() == ".yaml") files.push_back(it->path());
    }
    // A folder is listed in no set order.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        try {
            // Parsed whole before it is added, so a bad file contributes nothing.
            auto some = parseAdCreativeFile(f.string());
            all.insert(all.end(), some.begin(), some.end());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "crudehaul: ad left out: %s\n", e.what());
        }
    }
    return all;
}

}  // namespace ch::ads
