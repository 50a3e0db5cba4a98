// The content format of this build: YAML, through yaml-cpp.
#include <yaml-cpp/yaml.h>

#include "core/ContentFormat.h"
#include "backends/yaml/AdFile.h"
#include "backends/yaml/AnimationClipFile.h"
#include "backends/yaml/ModelFile.h"
#include "backends/yaml/SceneFileParser.h"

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

class YamlContentFormat : public ContentFormat {
public:
    // yaml-cpp builds its scanner's patterns and its tables of true and false
    // words on first use; build them on one thread.
    void prepare() const override {
        const YAML::Node doc = YAML::Load(kEveryConstruct);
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
        return parseSceneYaml(text, file, contentDir, errors);
    }
    std::unique_ptr<SceneTemplate> prefab(const std::string& name, const std::string& contentDir,
                                          std::vector<std::string>& errors) const override {
        return parsePrefabYaml(name, contentDir, errors);
    }
    Model model(const std::string& text, const std::string& file) const override { return parseModelText(text, file); }
    AnimationClipSet animations(const std::string& text, const std::string& file,
                                const std::string& defaultName) const override {
        return parseAnimationClipText(text, file, defaultName);
    }
    std::vector<AdCreative> ads(const std::string& text, const std::string& file) const override {
        return parseAdText(text, file);
    }
};

ContentFormat& yaml() {
    static YamlContentFormat format;
    return format;
}

const Backend<ContentFormat>::Registration reg(&yaml);

}  // namespace

}  // namespace ch
