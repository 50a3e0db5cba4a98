#pragma once
// Animation files (YAML) into clips. Every problem is a LoadError
// "file:line:column: message". The format is described in AnimationClipFile.cpp.
#include "backends/yaml/Layer.h"

#include <string>

#include "core/anim/AnimationClip.h"

namespace ch {

// `defaultName` names the clip of a file that holds a single clip without a name.
AnimationClipSet parseAnimationClipFile(const std::string& path, const std::string& defaultName);
AnimationClipSet parseAnimationClipText(const std::string& text, const std::string& fileLabel,
                                        const std::string& defaultName);

}  // namespace ch
