#pragma once
// A stall zone: a truck still, or again, inside 20 s of game time after a
// frame that found it inside ends the level: the trucks stop answering and
// the game-over panel shows, on every frame that rule holds.
//
// Every frame spent inside schedules one check 20 s of game time ahead, and
// a check that comes due while the truck is inside ends the level. The checks
// are not queued one per frame (a long pause inside would queue a frame's
// worth each frame with no game time passing); they are held in bounded
// storage, see Stay below, and one delayed call of `t1` at a time wakes the
// component when the next of them comes due.
#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class GameOverCollider : public Component {
public:
    Ref<Object> GameOver;
    bool GCheck = false;   // inside: frames schedule checks
    bool GCheck1 = false;  // inside: checks that come due end the level
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;

    void triggerEnter(const std::string& otherTag) override;
    void triggerLeave(const std::string& otherTag) override;
    void update() override;
    // The checks that have come due by now: if any has and the truck is
    // inside, the level ends.
    void t1();

    static constexpr double kDelay = 20.0;     // seconds of game time
    static constexpr std::size_t kMaxStays = 16;
    std::size_t staysHeld() const { return stayCount_; }

private:
    // One stay: a run of consecutive frames that found the truck inside, as
    // the game times of its first and last frame. A check scheduled by the
    // frame at time t comes due in the first frame whose game time reaches
    // t + 20 s, so the checks of a stay come due, frame by frame, from the
    // frame that reaches first + 20 s to the one that reaches last + 20 s, and
    // a frame sees one come due when its span of game time meets
    // [first + 20, last + 20]. At a steady frame rate that is exactly the
    // frames that one queued call per frame would wake; frames that add no
    // game time (a pause) add nothing. Stays further back than 20 s are
    // spent and dropped, so only stays of the last 20 s are held; past
    // kMaxStays of them (a truck shuddering on the zone's edge) the two with
    // the shortest gap between them join, counting the gap as inside.
    struct Stay {
        double first, last;
        long lastFrame;
    };
    void noteInside(long frame, double now);
    bool comeDue(double now);
    void wake();

    std::array<Stay, kMaxStays> stays_{};
    std::size_t stayCount_ = 0;
    double dueUntil_ = -std::numeric_limits<double>::infinity();  // checks due by then have come due
    bool wakePending_ = false;
};

}  // namespace ch
