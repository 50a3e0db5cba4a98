#pragma once
// The level-selection panel of a mode scene: a level button shows the loading
// panel and, 2 s of game time later, the reveal stores the level's number in
// the mode's level key and switches the level's object on. The back button
// leaves for the main menu.
//
// One implementation, two registered members that differ only in the level
// key: LevelCode (mode 1, "Level") and LevelCode2 (mode 2, "Level2"), both
// registered from LevelSelection.cpp. Each member writes its own key, by its
// literal, where the store is written.
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class LevelSelection : public Component {
public:
    Ref<Object> Cameras;
    Ref<Object> LoadingPannel;
    Ref<Object> L1, L2, L3, L4, L5, L6, L7, L8, L9, L10;
    Ref<Object> Pannel;
    AudioClip Click;

    // No level world is chosen while the panel is up.
    void start() override;

    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    void Level9();
    void Level10();
    void Le1();
    void Le2();
    void Le3();
    void Le4();
    void Le5();
    void Le6();
    void Le7();
    void Le8();
    void Le9();
    void Le10();
    void Back();

protected:
    // Writes the mode's level key.
    virtual void setLevelKey(int level) = 0;

private:
    void choose(const char* reveal);
    void reveal(int level, const Ref<Object>& shown);
};

class LevelCode final : public LevelSelection {
protected:
    void setLevelKey(int level) override;
};

class LevelCode2 final : public LevelSelection {
protected:
    void setLevelKey(int level) override;
};

}  // namespace ch
