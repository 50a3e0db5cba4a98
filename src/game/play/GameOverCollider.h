#pragma once
// A stall zone: a truck still, or again, inside 20 s of game time after a
// frame that found it inside ends the level: the trucks stop answering and
// the game-over panel shows, on every frame that rule holds, unless the level
// has already ended another way (its timer settles which ending is the one).
//
// The rule is "every frame inside schedules a check 20 s ahead; a check that
// comes due while the truck is inside ends the level". Queuing one call per
// frame would grow without end during a pause (frames go on, game time does
// not), so the checks are held as stays instead, see Stay below, with one
// delayed call of `t1` at a time waking the component when the next comes due.
#include "game/Layer.h"

#include <vector>
#include <cstddef>
#include <limits>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class GameOverCollider : public Component {
public:
    Ref<Object> GameOver;
    bool GCheck = false;   // inside: frames schedule checks
    bool GCheck1 = false;  // inside: checks that come due end the level
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;
    Ref<Object> GameTime;  // the level's timer: its clock stops when the truck is stuck

    void triggerEnter(const std::string& otherTag) override;
    void triggerLeave(const std::string& otherTag) override;
    void update() override;
    // The checks that have come due by now: if any has and the truck is
    // inside, the level ends.
    void t1();

    static constexpr double kDelay = 20.0;     // seconds of game time
    // Every other frame of 20 s at 1000 frames a second: a truck shuddering
    // on the zone's edge is kept exactly at any frame rate the game runs at.
    static constexpr std::size_t kMaxStays = 10000;
    std::size_t staysHeld() const { return stays_.size(); }

private:
    // One stay: a run of consecutive frames inside, as the game times of its
    // first and last frame. Its checks come due from the frame that reaches
    // first + 20 s to the one that reaches last + 20 s, so a frame sees one
    // come due when its span of game time meets [first + 20, last + 20]; at a
    // steady frame rate those are exactly the frames a per-frame queue would
    // wake. Leaving after 10 s and coming back 5 s later is two stays, the
    // first still coming due when the truck is back; a pause only moves
    // `last` to the same time again. Stays spent more than 20 s ago are
    // dropped; only past kMaxStays in 20 s do the two closest join, counting
    // the gap between them as inside.
    struct Stay {
        double first, last;
        long lastFrame;
    };
    void noteInside(long frame, double now);
    bool comeDue(double now);
    void wake();

    std::vector<Stay> stays_;  // oldest first
    double dueUntil_ = -std::numeric_limits<double>::infinity();  // checks due by then have come due
    bool wakePending_ = false;
};

}  // namespace ch
