#pragma once
// Keeps the world of the chosen level on and the other nine off, every frame
// (paused or not), from the mode's level key; while a level is chosen it also
// sets the listener volume back to 1, which undoes the pause menu's 0. A key
// of 0 or outside 1 to 10 changes nothing.
//
// One implementation, two registered members that differ only in the level
// key: levelSelectionCode (mode 1, "Level") and LS2 (mode 2, "Level2"), both
// registered from LevelWorldActivator.cpp. Each member reads its own key, by
// its literal, where the store is read.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class LevelWorldActivator : public Component {
public:
    Ref<Object> Lev1, Lev2, Lev3, Lev4, Lev5, Lev6, Lev7, Lev8, Lev9, Lev10;

    void start() override;
    void update() override;

protected:
    // Reads the mode's level key.
    virtual int levelKey() const = 0;
};

class levelSelectionCode final : public LevelWorldActivator {
protected:
    int levelKey() const override;
};

class LS2 final : public LevelWorldActivator {
protected:
    int levelKey() const override;
};

}  // namespace ch
