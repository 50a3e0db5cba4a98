#pragma once
// The look of the game's short notices: one line of bold text on a dark
// pill at the bottom centre, clear of the banners at the top and the pedals
// in the corners, with a coloured dot saying what kind of news it is.
#include <string>

#include "core/Math.h"
#include "core/ui/UIDrawList.h"

namespace ch {

// `row` 0 is the lowest place; each row above it leaves room for one more.
void drawNoticeLine(UIDrawList& out, glm::ivec2 screen, const std::string& line, const vec4& dot, int row = 0);

}  // namespace ch
