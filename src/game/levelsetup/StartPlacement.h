#pragma once
// Puts all three trucks, the two switched-off ones too, at the start of its
// level when the level's world is first switched on: world position, then
// heading (local Euler angles in degrees), truck by truck.
//
// One implementation, ten registered members that differ only in their
// start: Level1OilTruckPositions and Level2OilTankerPosition to
// Level10OilTankerPosition, one per level, all registered from
// StartPlacement.cpp. Levels 1 to 8 put the three trucks on one spot, levels
// 9 and 10 each truck on its own.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class StartPlacement : public Component {
public:
    Ref<Object> OilTanker1;
    Ref<Object> OilTanker2;
    Ref<Object> OilTanker3;

    void start() override;

protected:
    StartPlacement(vec3 truck1, vec3 truck2, vec3 truck3, vec3 heading)
        : truck1_(truck1), truck2_(truck2), truck3_(truck3), heading_(heading) {}
    StartPlacement(vec3 everyTruck, vec3 heading) : StartPlacement(everyTruck, everyTruck, everyTruck, heading) {}

private:
    vec3 truck1_, truck2_, truck3_;  // world positions
    vec3 heading_;                   // local Euler angles, degrees
};

class Level1OilTruckPositions final : public StartPlacement {
public:
    Level1OilTruckPositions() : StartPlacement({5543.3f, 1426.87f, -407.9f}, {0, 0, 0}) {}
};

class Level2OilTankerPosition final : public StartPlacement {
public:
    Level2OilTankerPosition() : StartPlacement({5802.97f, 1426.74f, 1859.6f}, {0, -90, 0}) {}
};

class Level3OilTankerPosition final : public StartPlacement {
public:
    Level3OilTankerPosition() : StartPlacement({5108.1f, 1446.61f, 24.1f}, {0, 0, 0}) {}
};

class Level4OilTankerPosition final : public StartPlacement {
public:
    Level4OilTankerPosition() : StartPlacement({6024.7f, 1425.3f, 1806}, {0, -85, 0}) {}
};

class Level5OilTankerPosition final : public StartPlacement {
public:
    Level5OilTankerPosition() : StartPlacement({5583.6f, 1438.47f, 136.6f}, {0, -15, 0}) {}
};

class Level6OilTankerPosition final : public StartPlacement {
public:
    Level6OilTankerPosition() : StartPlacement({4111.7f, 1432, 1693.4f}, {0, 90, 0}) {}
};

class Level7OilTankerPosition final : public StartPlacement {
public:
    Level7OilTankerPosition() : StartPlacement({4864.87f, 1438.2f, 923.2f}, {0, -90, 0}) {}
};

class Level8OilTankerPosition final : public StartPlacement {
public:
    Level8OilTankerPosition() : StartPlacement({3355.5f, 1427.8f, 657.2f}, {0, 90, 0}) {}
};

// Levels 9 and 10 share their three spots.
class Level9OilTankerPosition final : public StartPlacement {
public:
    Level9OilTankerPosition()
        : StartPlacement({5557.5f, 1429.34f, -407.8f}, {5557.5f, 1429.4f, -408.64f}, {5554.5f, 1425.85f, -403.94f},
                         {0, 0, 0}) {}
};

class Level10OilTankerPosition final : public StartPlacement {
public:
    Level10OilTankerPosition()
        : StartPlacement({5557.5f, 1429.34f, -407.8f}, {5557.5f, 1429.4f, -408.64f}, {5554.5f, 1425.85f, -403.94f},
                         {0, 0, 0}) {}
};

}  // namespace ch
