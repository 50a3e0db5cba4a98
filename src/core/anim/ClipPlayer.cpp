/*
 * Finds the target of each track when a clip starts, then on every step turns the running time
 * into clip time and writes each track's value to its target. play must come first, as apply
 * relies on the clip and targets it sets. Ending or stopping only clears playing_, so the clip and
 * the pose stay as they were.
 */
#include "core/anim/ClipPlayer.h"

#include <cstdio>
#include <set>
#include <string>

#include "core/Object.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIText.h"

namespace ch {

void ClipPlayer::play(Object& root, const AnimationClip& clip, std::shared_ptr<const AnimationClipSet> owner) {
    // Taken before anything else, because clip_ points into this set and the message below reads
    // its file name.
    owner_ = std::move(owner);
    clip_ = &clip;
    targets_.clear();
    for (const AnimationTrack& t : clip.tracks) {
        Object* o = t.path.empty() ? &root : root.find(t.path);
        if (!o) {
            // Content error: say it once per clip and target, then play the other tracks.
            static std::set<std::string> reported;
            const std::string where = root.path() + "/" + t.path;
            if (reported.insert(owner_->file + "|" + clip.name + "|" + where).second)
                std::fprintf(stderr, "%s: clip '%s' animates '%s', which does not exist\n", owner_->file.c_str(),
                             clip.name.c_str(), where.c_str());
        }
        // A missing target is added as well, so that targets_[i] keeps matching tracks[i] in
        // apply.
        targets_.emplace_back(o);
    }
    time_ = 0;
    playing_ = true;
    // Poses at time 0 right away, so the object does not keep its old pose until the next advance.
    apply();
}

bool ClipPlayer::advance(float dt) {
    if (!playing_ || !clip_) return false;
    time_ += dt;
    // Poses before the end check, so the last step still lands on the end pose. With length 1,
    // going from 0.9 by 0.2 gives 1.1, which localTime clamps to 1 before playing stops.
    apply();
    if (clip_->endsAt(time_)) {
        playing_ = false;
        return true;
    }
    return false;
}

void ClipPlayer::apply() {
    const float t = clip_->localTime(time_);
    for (size_t i = 0; i < clip_->tracks.size(); ++i) {
        Object* o = targets_[i].get();
        if (!o) continue;
        const AnimationTrack& track = clip_->tracks[i];
        const vec4 v = track.sample(t);
        switch (track.property) {
            case AnimationProperty::Position: o->setLocalPosition(vec3(v)); break;
            case AnimationProperty::Rotation: o->setLocalEulerAngles(vec3(v)); break;
            case AnimationProperty::Scale: o->setLocalScale(vec3(v)); break;
            case AnimationProperty::UiPosition:
                // A target without the component is passed over silently, and the other tracks
                // still play.
                if (auto* r = o->get<UIRect>()) r->position = vec2(v);
                break;
            case AnimationProperty::Color:
                if (auto* img = o->get<UIImage>()) img->color = v;
                else if (auto* txt = o->get<UIText>()) txt->color = v;
                break;
        }
    }
}

}  // namespace ch
