#pragma once
// A traffic vehicle on a TrafficPaths: every frame it drives its own
// transform straight at the node it heads for and swings its nose toward it.
// At the far end it turns round and drives the path back to node 0, then
// forward again, for as long as it is active. No physics: it ignores the
// ground, the truck and other traffic.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class TrafficPaths;

class Traffic : public Component {
public:
    Ref<TrafficPaths> path;
    float ReachDistance = 1;  // compared with the squared distance: 4 is a radius of 2
    float speed = 5;          // world units per second
    float rot = 10;           // times the frame time: the share of the turn taken this frame
    int CurrNodeID = 0;       // the node it heads for
    bool nega = false;        // driving back toward node 0
    bool once = false;        // the turn-round at the far end is done on this trip

    void start() override;
    void update() override;
    void ChangeDestNode();
    void ChangeDestNegNode();
};

}  // namespace ch
