#pragma once
// Tells whether the next picture would differ from the last one drawn, so an
// unchanging menu is not drawn sixty times a second. The 3D part is judged by
// the pose of every drawn thing and the camera, the 2D part by the UI quads.
#include <cstdint>
#include <vector>

#include "core/ui/UIDrawList.h"

namespace ch {

class Object;

class PictureWatch {
public:
    // True when this picture differs from the one last passed in (and
    // remembers it); the first call is always true.
    bool changed(const std::vector<Object*>& roots, const UIDrawList& ui, const UIDrawList& overlays,
                 glm::ivec2 size);
    // The next call reports a change whatever it sees (a resize, an exposed window).
    void invalidate() { primed_ = false; }

private:
    static uint64_t sceneHash(const std::vector<Object*>& roots);
    bool primed_ = false;
    uint64_t scene_ = 0;
    glm::ivec2 size_{0};
    std::vector<UIQuad> ui_, overlays_;
};

}  // namespace ch
