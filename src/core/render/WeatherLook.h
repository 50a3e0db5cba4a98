#pragma once
// How rain or dust changes the scene's look: while its object is on, the
// frame's sky, fog and light are blended toward this component's values,
// over `fade` seconds of game time, and back the same way once it goes off.
// Several at once blend one after the other, in the order they were made.
#include <vector>

#include "core/Component.h"

namespace ch {

struct FrameLook;
class Scene;

class WeatherLook : public Component {
public:
    vec4 skyTop{0.36f, 0.40f, 0.46f, 1.0f};
    vec4 skyHorizon{0.55f, 0.58f, 0.62f, 1.0f};
    vec4 fogColor{0.52f, 0.55f, 0.59f, 1.0f};
    float fogStart = 40.0f;   // metres from the camera
    float fogEnd = 380.0f;
    float light = 0.55f;      // the sun's intensity, times this
    float ambient = 0.85f;    // the ambient light, times this
    float fade = 1.0f;        // seconds to blend in, and out

    WeatherLook();
    ~WeatherLook() override;

    void onEnable() override;
    void onDisable() override;

    // How far the look has gone toward this one at game time `now`, 0..1.
    float weight(double now) const;

    // Blends every weather look of `scene` into `look` at game time `now`.
    static void blend(FrameLook& look, const Scene* scene, double now);
    // The weights of `scene`'s weather looks added up: while it changes, so does the picture.
    static float totalWeight(const Scene* scene, double now);

private:
    void turn(bool on);
    bool on_ = false;
    double since_ = 0.0;
    float from_ = 0.0f;
};

}  // namespace ch
