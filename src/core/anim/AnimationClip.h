#pragma once
// Keyframed clips: tracks of local position, local Euler rotation, scale, UI
// position or colour over time, as read from content/animations/*.yaml.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace ch {

enum class AnimationProperty {
    Position,    // local position (x, y, z)
    Rotation,    // local Euler angles in degrees (x, y, z), interpolated per axis, so 0 to 720 spins twice
    Scale,       // local scale (x, y, z)
    UiPosition,  // the UI rect's position (x, y) in reference pixels
    Color,       // the UI image's colour (r, g, b, a), or the UI text's without an image
};

enum class AnimationInterpolation {
    Linear,
    Smooth,  // eases out of and into every key
    Step,    // holds each key until the next
};

enum class AnimationWrap {
    Once,      // stops on the last pose
    Loop,      // starts again
    PingPong,  // plays forwards, then backwards, and again
};

struct AnimationKey {
    float time = 0;
    vec4 value{0.0f};  // the property's first 2, 3 or 4 components
};

struct AnimationTrack {
    std::string path;  // child of the animated object, "Wheels/Front"; empty: the object itself
    AnimationProperty property = AnimationProperty::Position;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<AnimationKey> keys;  // at least one, times strictly increasing

    // The value at clip time t: the first key before it, the last key after it.
    vec4 sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; at least the last key time
    AnimationWrap wrap = AnimationWrap::Once;
    std::vector<AnimationTrack> tracks;

    // The clip time for t seconds of playing.
    float localTime(float t) const;
    bool endsAt(float t) const { return wrap == AnimationWrap::Once && t >= length; }
};

// The clips of one animation file.
struct AnimationClipSet {
    std::string file;
    std::vector<AnimationClip> clips;
    const AnimationClip* find(std::string_view name) const;
};

int componentCount(AnimationProperty p);
const char* propertyName(AnimationProperty p);

// Playing a clip or state that the component does not have. It is a kind of
// missing reference: the handler that asked ends there and the frame goes on.
struct UnknownAnimation : MissingReference {
    explicit UnknownAnimation(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace ch
