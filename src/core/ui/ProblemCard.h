#pragma once
// The boot card's word when the content cannot be played: the first
// problems as file:line:column lines, how to quit, and a QUIT button. It is
// drawn over whatever the boot card shows (nothing, when the boot scene
// itself is broken) and takes every touch, so it stays up until the player
// quits: the terminal is not where a player looks.
#include <string>
#include <vector>

#include "core/ui/Overlay.h"

namespace ch {

class Engine;

class ProblemCard : public Overlay {
public:
    // The card's room: more problems than this are counted, not listed.
    static constexpr size_t kShown = 4;

    // `problems`: "file:line:column: message" lines; a leading `contentDir`
    // is left out on screen, where the folder says nothing to the player.
    ProblemCard(Engine& engine, std::vector<std::string> problems, const std::string& contentDir);
    bool handlePointer(const PointerEvent& e, glm::ivec2 screen) override;
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

    // The card's text, top to bottom, as drawn (the QUIT button's label last).
    std::vector<std::string> lines() const;
    // The QUIT button in window pixels on a screen this size.
    void quitButton(glm::ivec2 screen, vec2& min, vec2& max) const;

private:
    struct Layout;
    Layout layout(glm::ivec2 screen) const;

    Engine& engine_;
    std::vector<std::string> shown_;  // the problems listed, then the count of the rest
    int pressed_ = -1;                // the pointer that went down on QUIT
};

}  // namespace ch
