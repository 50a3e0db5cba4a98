#include "core/ContentPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ch {

namespace fs = std::filesystem;

std::string contentPath(const std::string& contentDir, const std::string& folder, const std::string& name,
                        const std::string& extension, std::string& why) {
    why.clear();
    if (name.empty()) {
        why = "empty";
        return {};
    }
    if (name.find('\0') != std::string::npos) {
        why = "a NUL byte";
        return {};
    }
    if (name.front() == '/') {
        why = "a path from the root (name a file under " + folder + "/)";
        return {};
    }
    for (const auto& step : fs::path(name))
        if (step == "..") {
            why = "a '..' step (name a file under " + folder + "/)";
            return {};
        }
    const std::string path = contentDir + "/" + folder + "/" + name + extension;
    // Symbolic links may point anywhere inside the content folder, never out.
    // The folder of a kind may itself be a link (a test's content shares the
    // game's textures/ so): then inside where that folder really is.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return path;  // a link loop or a folder it may not enter: reading it fails and says so
    auto within = [&](const std::string& dir) {
        std::error_code none;
        const fs::path root = fs::canonical(dir, none);
        return !none && std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first == root.end();
    };
    if (!within(contentDir) && !within(contentDir + "/" + folder)) {
        std::error_code none;
        if (!fs::exists(contentDir, none)) return path;  // no content folder: the file is simply missing
        why = "a symbolic link out of the content folder (to " + real.string() + ")";
        return {};
    }
    return path;
}

}  // namespace ch
