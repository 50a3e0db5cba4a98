#pragma once
// Named keyframed clips on an object, played by name: play("TruckCome").
// The clips come from the animation files the `clips` field lists
// (content/animations/NAME.yaml, see AnimationClipFile.cpp). Clips advance in
// game time while the component is enabled and its object active; a finished
// once-clip holds its last pose.
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/anim/AnimationClip.h"
#include "core/anim/ClipPlayer.h"

namespace ch {

class Animation : public Component {
public:
    std::vector<std::string> clips;  // animation files; every clip in them is playable by name
    std::string clip;                // what playAutomatically plays; empty: the first clip
    bool playAutomatically = false;  // play `clip` each time the component comes on

    // Starts the named clip from its beginning, replacing the one playing.
    // Throws UnknownAnimation (the handler ends) when no listed file has it.
    void play(const std::string& name);
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    bool has(const std::string& name) const;
    // The clip playing or last played; empty before any.
    std::string current() const;

    void created() override;
    void onEnable() override;
    void update() override;

private:
    void load();
    std::vector<std::shared_ptr<const AnimationClipSet>> sets_;
    bool loaded_ = false;
    ClipPlayer player_;
};

}  // namespace ch
