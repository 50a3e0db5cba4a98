#pragma once
#include <string>

namespace ch {
// A designer-set clip, named as in the audio library ("click", "engine", ...).
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
};
}  // namespace ch
