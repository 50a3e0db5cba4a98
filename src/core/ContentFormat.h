#pragma once
// The text format content files are written in. The yaml/ backend is the one
// linked in; the core reads the files and hands their text over, so another
// format (or a packed one) replaces only the backend.
#include <memory>
#include <string>
#include <vector>

#include "core/AdCreative.h"
#include "core/Backend.h"
#include "core/SceneTemplate.h"
#include "core/anim/AnimationClip.h"
#include "core/mesh/Model.h"

namespace ch {

class ContentFormat {
public:
    virtual ~ContentFormat() = default;
    static ContentFormat& get() { return Backend<ContentFormat>::get(); }

    // Builds whatever the parser sets up on first use, before files are
    // parsed on several threads at once.
    virtual void prepare() const {}

    // A scene file; prefabs are read from contentDir/prefabs/ as they are met.
    // Every problem is appended to `errors` ("file:line:column: message") and
    // parsing goes on where it can; null when the text is no scene at all.
    virtual std::unique_ptr<SceneTemplate> scene(const std::string& text, const std::string& file,
                                                 const std::string& contentDir,
                                                 std::vector<std::string>& errors) const = 0;
    // contentDir/prefabs/NAME.yaml alone, as a scene of its one root.
    virtual std::unique_ptr<SceneTemplate> prefab(const std::string& name, const std::string& contentDir,
                                                  std::vector<std::string>& errors) const = 0;
    // These throw LoadError at the first problem.
    virtual Model model(const std::string& text, const std::string& file) const = 0;
    // `defaultName` names the clip of a file that holds one clip without a name.
    virtual AnimationClipSet animations(const std::string& text, const std::string& file,
                                        const std::string& defaultName) const = 0;
    virtual std::vector<AdCreative> ads(const std::string& text, const std::string& file) const = 0;
};

}  // namespace ch
