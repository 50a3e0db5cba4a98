#include "app/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <sstream>

#include "core/ContentFormat.h"
#include "core/ContentPath.h"
#include "core/LoadError.h"
#include "core/Registry.h"
#include "core/SceneCheck.h"
#include "core/SceneLibrary.h"
#include "core/TextFile.h"
#include "core/ui/ImageDecoder.h"

namespace ch {

namespace {

namespace fs = std::filesystem;

class Report {
public:
    void add(const std::string& line) {
        if (seen_.insert(line).second) lines_.push_back(line);
    }
    void add(const std::vector<std::string>& lines) {
        for (const auto& l : lines) add(l);
    }
    void add(const LoadError& e) { add(e.lines()); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::set<std::string> seen_;
};

// Files of one content folder with the extension, sorted; `deep` takes subfolders too.
// Anything but a folder is taken (a FIFO, a device, a broken link): reading it says what is wrong.
std::vector<fs::path> filesIn(const std::string& dir, const std::set<std::string>& extensions, bool deep = false) {
    std::vector<fs::path> out;
    std::error_code ec;
    auto take = [&](const fs::directory_entry& e) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        std::error_code statError;
        if (extensions.count(ext) && !e.is_directory(statError)) out.push_back(e.path());
    };
    if (deep) {
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) take(*it);
    } else {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) take(*it);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void checkSceneLoads(const SceneTemplate& t, const std::string& dir, Report& report) {
    std::vector<std::string> errors;
    SceneLibrary::sceneLoads(t, dir, errors);
    report.add(errors);
}

// Where `value` stands after `key:` in a text file, for problems a parsed model cannot place.
SourcePos placeOf(const std::string& file, const std::string& text, const std::string& key, const std::string& value) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t k = line.find(key + ":");
        const size_t v = k == std::string::npos ? k : line.find(value, k);
        if (v != std::string::npos) return {file, n, int(v) + 1};
    }
    return {file, 1, 1};
}

template <class Parse>
void checkEach(const std::vector<fs::path>& files, Report& report, Parse parse) {
    for (const auto& f : files) {
        ReadRefusal refusal;
        const auto text = readTextFile(f.string(), refusal);
        if (!text) {
            report.add(LoadError(SourcePos{f.string(), 1, 1}, refusal.why).what());
            continue;
        }
        try {
            parse(f, *text);
        } catch (const LoadError& e) {
            report.add(e);
        } catch (const std::bad_alloc&) {
            report.add(outOfMemory(f.string()));
        }
    }
}

}  // namespace

int checkContent(const std::string& dir) {
    Report report;
    report.add(Registry::instance().problems());
    const ContentFormat& format = ContentFormat::get();

    const auto scenes = filesIn(dir + "/scenes", {".yaml"});
    std::error_code ec;
    if (fs::status(dir + "/scenes/Boot.yaml", ec).type() == fs::file_type::not_found)
        report.add(LoadError(SourcePos{dir + "/scenes/Boot.yaml", 1, 1}, "no scene named 'Boot' (the game starts with it)")
                       .what());
    checkEach(scenes, report, [&](const fs::path& f, const std::string& text) {
        std::vector<std::string> errors;
        auto t = SceneLibrary::parseText(text, f.string(), dir, errors);
        report.add(errors);
        if (t) checkSceneLoads(*t, dir, report);
    });

    const auto prefabs = filesIn(dir + "/prefabs", {".yaml"});
    for (const auto& f : prefabs) {
        std::vector<std::string> errors;
        auto t = format.prefab(f.stem().string(), dir, errors);
        if (t) checkTemplate(*t, dir, errors, CallCheck::OpenPrefab);
        report.add(errors);
        if (t) checkSceneLoads(*t, dir, report);
    }

    const auto models = filesIn(dir + "/models", {".yaml"});
    checkEach(models, report, [&](const fs::path& f, const std::string& text) {
        const Model m = format.model(text, f.string());
        for (const ModelPart& p : m.parts) {
            if (p.texture.empty()) continue;
            std::string why;
            const std::string path = contentPath(dir, "textures", p.texture, "", why);
            const auto no = path.empty() ? std::nullopt : unreadable(path);
            if (path.empty())
                why = "bad texture name '" + p.texture + "': " + why;
            else if (no)
                why = no->missing ? "no texture " + p.texture + " in " + dir + "/textures"
                                  : "texture " + p.texture + ": " + no->why;
            if (!why.empty()) report.add(LoadError(placeOf(f.string(), text, "texture", p.texture), why).what());
        }
    });

    const auto animations = filesIn(dir + "/animations", {".yaml"}, true);
    checkEach(animations, report, [&](const fs::path& f, const std::string& text) {
        format.animations(text, f.string(), f.stem().string());
    });

    const auto ads = filesIn(dir + "/ads", {".yaml"});
    checkEach(ads, report, [&](const fs::path& f, const std::string& text) { format.ads(text, f.string()); });

    const auto textures = filesIn(dir + "/textures", {".png", ".jpg", ".jpeg", ".tga", ".bmp"}, true);
    for (const auto& f : textures) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string error;
        if (ImageDecoder::get().decode(f.string(), w, h, rgba, error)) continue;
        if (error.rfind(f.string() + ": ", 0) == 0) error = error.substr(f.string().size() + 2);
        report.add(LoadError(SourcePos{f.string(), 1, 1}, error).what());
    }

    for (const auto& line : report.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    std::printf("crudehaul: checked %s: %zu scenes, %zu prefabs, %zu models, %zu animation files, %zu ad files, "
                "%zu textures; %zu problems\n",
                dir.c_str(), scenes.size(), prefabs.size(), models.size(), animations.size(), ads.size(),
                textures.size(), report.lines().size());
    return report.lines().empty() ? 0 : 2;
}

}  // namespace ch
