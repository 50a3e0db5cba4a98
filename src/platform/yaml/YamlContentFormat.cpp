// The content format of this build: YAML, through yaml-cpp.
#include "platform/ContentFormat.h"
#include "platform/yaml/AdFile.h"
#include "platform/yaml/AnimationClipFile.h"
#include "platform/yaml/ModelFile.h"
#include "platform/yaml/SceneFileParser.h"

namespace ch {

namespace {

class YamlContentFormat : public ContentFormat {
public:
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
