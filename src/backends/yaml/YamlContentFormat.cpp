// The content format of this build: YAML, through yaml-cpp.
#include <yaml-cpp/yaml.h>

#include <new>

#include "core/ContentFormat.h"
#include "backends/yaml/AdFile.h"
#include "backends/yaml/AnimationClipFile.h"
#include "backends/yaml/ModelFile.h"
#include "backends/yaml/SceneFileParser.h"
#include "core/LoadError.h"

namespace ch {

namespace {

// Every kind of node and value the content uses, once.
const char* const kEveryConstruct = R"(# a comment
block: { flow: [1, -2.5, true, off, ~, "double", 'single', "#ff8000"] }
list:
  - name: A
    text: |
      literal
  - &anchor plain words
  - *anchor
)";

// A file too big for the memory left is refused like a broken one.
template <class F>
auto guarded(const std::string& file, F&& parse) {
    // The parser runs inside the try block, so an allocation failure at any depth of it unwinds
    // its half-built result before the message is made. Other exceptions, such as a LoadError with
    // its own position, pass through untouched.
    try {
        return parse();
    } catch (const std::bad_alloc&) {
        throw outOfMemory(file);
    }
}

// The three-argument overload, for parsers that collect problems in a list instead of throwing.
// Running out of memory becomes one more entry after those already found, and the null result
// tells the caller there is no template.
template <class F>
std::unique_ptr<SceneTemplate> guarded(const std::string& file, std::vector<std::string>& errors, F&& parse) {
    try {
        return parse();
    } catch (const std::bad_alloc&) {
        errors.push_back(outOfMemory(file).what());
        return nullptr;
    }
}

class YamlContentFormat : public ContentFormat {
public:
    // yaml-cpp builds its scanner's patterns and its tables of true and false
    // words on first use; build them on one thread.
    void prepare() const override {
        const YAML::Node doc = YAML::Load(kEveryConstruct);
        // Each value is tried as all four types, whether it fits or not: "off" decodes as a bool
        // but not as an int. decode() reports a misfit by returning false, so the results can be
        // ignored; only the tables built along the way matter.
        for (const YAML::Node& v : doc["block"]["flow"]) {
            bool b;
            int i;
            float f;
            std::string s;
            YAML::convert<bool>::decode(v, b);
            YAML::convert<int>::decode(v, i);
            YAML::convert<float>::decode(v, f);
            YAML::convert<std::string>::decode(v, s);
        }
    }
    std::unique_ptr<SceneTemplate> scene(const std::string& text, const std::string& file, const std::string& contentDir,
                                         std::vector<std::string>& errors) const override {
        return guarded(file, errors, [&] { return parseSceneYaml(text, file, contentDir, errors); });
    }
    std::unique_ptr<SceneTemplate> prefab(const std::string& name, const std::string& contentDir,
                                          std::vector<std::string>& errors) const override {
        // The path is put together only for the out-of-memory message; the parser gets the bare
        // name. With contentDir "content" and name "coin" the message names
        // content/prefabs/coin.yaml.
        return guarded(contentDir + "/prefabs/" + name + ".yaml", errors,
                       [&] { return parsePrefabYaml(name, contentDir, errors); });
    }
    Model model(const std::string& text, const std::string& file) const override {
        return guarded(file, [&] { return parseModelText(text, file); });
    }
    AnimationClipSet animations(const std::string& text, const std::string& file,
                                const std::string& defaultName) const override {
        return guarded(file, [&] { return parseAnimationClipText(text, file, defaultName); });
    }
    std::vector<AdCreative> ads(const std::string& text, const std::string& file) const override {
        return guarded(file, [&] { return parseAdText(text, file); });
    }
};

ContentFormat& yaml() {
    // Built at the first call, so it is ready for whoever asks first, whatever order the program's
    // statics are set up in.
    static YamlContentFormat format;
    return format;
}

const Backend<ContentFormat>::Registration reg(&yaml);

}  // namespace

}  // namespace ch
