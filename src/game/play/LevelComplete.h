#pragma once
// The finish of a level. When the truck enters the finish volume, the three
// trucks stop dead, the end cameras take over, the HUD and the countdown go,
// the finish sound plays, 100 cash is paid and the truck falls silent; 4 s of
// game time later the level's world and the end cameras go, the
// level-complete panel shows and the adverts move. The finish volume's own
// collider is switched off on the way, which is what keeps a second entry
// from paying again. A level that has already ended (timed out, stuck) does
// not finish.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class AudioSource;

class LevelComplete : public Component {
public:
    Ref<Object> Gas, HandBrake, Left, Right;  // each carries a UI image
    Ref<Object> Pause, Setting, Camera, DR, Clock, Score;
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;  // controller and rigid body each
    Ref<Object> GameTime;
    Ref<Object> ChaseCameraRig;
    Ref<Object> LevelComplete1;
    Ref<Object> EndCamera1, EndCamera2, EndCamera3;
    Ref<Object> Level;
    Ref<Object> MagicRing;
    Ref<Object> LCTrigger;  // the finish volume itself
    Ref<AudioSource> LevelCompleteSound;

    void triggerEnter(const std::string& otherTag) override;
    void t1();

    // Whether this finish is the level's end, claiming it if the level has
    // not ended yet; false once it has timed out or the truck is stuck.
    bool endsLevel();
};

}  // namespace ch
