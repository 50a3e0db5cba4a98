#pragma once
// Types out the UI text on its object: 0.1 s of game time after the object
// first comes on it takes the text, clears it and appends it again one
// 16-bit code unit at a time, one every second frame. A character outside
// 16 bits therefore arrives in two steps; the text between them holds a lone
// surrogate, which the UI draws as nothing.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/Routine.h"

namespace ch {

class UIText;

class TextArray : public Component {
public:
    float letterPause = 0.1f;  // replaced by -1 when the object first comes on
    std::string message;       // the text to type, taken from the UI text
    Ref<UIText> textComp;      // the UI text on this object

    void start() override;
    void t1();

private:
    Routine typeText();
};

}  // namespace ch
