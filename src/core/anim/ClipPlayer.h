#pragma once
// Plays one clip on an object and its children: keeps the clip time, finds
// each track's target once, and poses the targets. Animation and Animator
// both play through it.
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "core/anim/AnimationClip.h"

namespace ch {

class Object;

class ClipPlayer {
public:
    // Starts `clip` (kept alive by `owner`) from its beginning and poses its first frame.
    void play(Object& root, const AnimationClip& clip, std::shared_ptr<const AnimationClipSet> owner);
    // Stops where it is; the pose stays.
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    const AnimationClip* clip() const { return clip_; }
    float time() const { return time_; }

    // Moves on by dt seconds and poses the targets; a once-clip ends on its last
    // pose. Returns true on the step that ended it.
    bool advance(float dt);

private:
    void apply();

    std::shared_ptr<const AnimationClipSet> owner_;
    const AnimationClip* clip_ = nullptr;
    std::vector<Ref<Object>> targets_;  // one per track; empty where the path led nowhere
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace ch
