// The instruction card names the controls of the device the player is using,
// from the first frame it shows, and follows a change of device while it shows.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "core/ui/UIText.h"

namespace ch::test {
namespace {

struct Hint {
    InputDevice device;
    const char* name;
    const char* says;  // a word only this device's line has
};

const Hint kHints[] = {
    {InputDevice::Keys, "keys", "SPACE"},
    {InputDevice::Pad, "pad", "trigger"},
    {InputDevice::Touch, "touch", "GAS"},
    {InputDevice::Keys, "keys again", "SPACE"},
};

void expectHint(const std::string& text, const Hint& h) {
    for (const Hint& other : kHints) {
        const bool has = text.find(other.says) != std::string::npos;
        EXPECT_EQ(has, other.device == h.device) << "the " << h.name << " line \"" << text << "\" and \"" << other.says << "\"";
    }
}

TEST(ControlHints, TheCardNamesTheControlsOfTheDeviceInUse) {
    EngineHarness h(gameContent(), "Environment");
    h.prefs.setInt("Restart", 1);
    h.engine->start();
    h.frames(1);
    // A desktop player comes to the card with the keyboard.
    h.engine->input().device = InputDevice::Keys;
    ASSERT_TRUE(h.engine->callHandler(*h.find("Panels/LevelSelect"), "Level1"));
    Object& card = *h.find("Levels/Level1/Instructions");
    const UIText& line = *h.find("Levels/Level1/Instructions/Card/Controls")->get<UIText>();
    for (int i = 0; i < 300 && !card.activeInHierarchy(); ++i) h.frames(1);
    ASSERT_TRUE(card.activeInHierarchy());
    {
        SCOPED_TRACE("first frame of the card");
        expectHint(line.text, kHints[0]);
    }
    for (const Hint& hint : kHints) {
        SCOPED_TRACE(hint.name);
        h.engine->input().device = hint.device;
        h.frames(1);
        expectHint(line.text, hint);
    }
}

}  // namespace
}  // namespace ch::test
