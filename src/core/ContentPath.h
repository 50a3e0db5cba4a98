#pragma once
// Names a content file gives for another file (a prefab, a model, a texture,
// an animation, a scene) stay inside the content folder: a scene cannot make
// the game open /etc/passwd, and the browser's packed folder holds all there is.
#include <string>

namespace ch {

// The path of `name` + `extension` under `contentDir`/`folder`/, or "" with
// `why` saying what is wrong with the name ("empty", "a NUL byte", "a path
// from the root ...", "a '..' step ...", "a symbolic link out of the content
// folder ..."; `folder` itself may be a link, and then inside where it leads),
// for a message "bad file name 'NAME': WHY". A path that cannot
// be followed (a link loop) is returned: reading it fails and says why.
std::string contentPath(const std::string& contentDir, const std::string& folder, const std::string& name,
                        const std::string& extension, std::string& why);

}  // namespace ch
