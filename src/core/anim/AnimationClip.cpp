/*
 * The arithmetic of clips: localTime folds the seconds played into the clip's own time by its wrap
 * mode, and sample turns that time into a value for one track. Neither keeps any state, so the
 * caller holds the clock and may ask for times in any order.
 */
#include "core/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace ch {

vec4 AnimationTrack::sample(float t) const {
    if (keys.empty()) return vec4(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; the one before it starts the segment.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float x, const AnimationKey& k) { return x < k.time; });
    // The two checks above leave t strictly between the first and last key, so `next` is neither
    // begin nor end. Strictly increasing times keep the divisor below from being zero.
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    float u = (t - a.time) / (b.time - a.time);
    switch (interpolation) {
        case AnimationInterpolation::Linear: break;
        // A quarter of the way through, u = 0.25 becomes 0.0625 * 2.5 = 0.15625: a slow start,
        // mirrored at the end.
        case AnimationInterpolation::Smooth: u = u * u * (3.0f - 2.0f * u); break;
        case AnimationInterpolation::Step: u = 0; break;
    }
    return a.value + (b.value - a.value) * u;
}

float AnimationClip::localTime(float t) const {
    // Also keeps a zero length away from the fmod calls below, which would give NaN.
    if (length <= 0) return 0;
    switch (wrap) {
        case AnimationWrap::Once: return std::clamp(t, 0.0f, length);
        // At exactly t = length this gives 0, so a loop shows its first pose there, not its last.
        case AnimationWrap::Loop: return std::fmod(std::max(t, 0.0f), length);
        case AnimationWrap::PingPong: {
            const float p = std::fmod(std::max(t, 0.0f), 2.0f * length);
            // With length 2, t = 3 gives p = 3 and a clip time of 4 - 3 = 1, on the way back.
            return p <= length ? p : 2.0f * length - p;
        }
    }
    return t;
}

const AnimationClip* AnimationClipSet::find(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

int componentCount(AnimationProperty p) {
    switch (p) {
        case AnimationProperty::UiPosition: return 2;
        case AnimationProperty::Color: return 4;
        default: return 3;
    }
}

const char* propertyName(AnimationProperty p) {
    switch (p) {
        case AnimationProperty::Position: return "position";
        case AnimationProperty::Rotation: return "rotation";
        case AnimationProperty::Scale: return "scale";
        case AnimationProperty::UiPosition: return "uiPosition";
        case AnimationProperty::Color: return "color";
    }
    return "?";
}

}  // namespace ch
