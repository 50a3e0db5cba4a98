#pragma once
// Animation files by name: content/animations/NAME.yaml of the running
// game's content folder, parsed once and shared by every component using them.
#include <memory>
#include <string>

#include "core/anim/AnimationClip.h"

namespace ch {

class AnimationLibrary {
public:
    // Throws LoadError ("file:line:column: message") for a missing or bad file.
    static std::shared_ptr<const AnimationClipSet> get(const std::string& name);
    static std::string pathOf(const std::string& name);
    // The running game's content folder ("content" when none runs).
    static std::string contentDir();
    // Forgets every parsed file (tests; a designer's reload).
    static void clear();
};

}  // namespace ch
