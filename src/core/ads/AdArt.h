#pragma once
// How the house creatives look: banners of each size and the full-screen
// card, drawn as UI quads in window pixels.
#include <string>
#include <string_view>

#include "core/AdScreen.h"
#include "core/ads/AdCreative.h"
#include "core/ui/Fonts.h"
#include "core/ui/UIDrawList.h"
#include "core/ui/UISystem.h"

namespace ch::ads {

// One density-independent pixel in window pixels: the 1280 x 720 reference
// canvas counts as a phone of 853 x 480 dp, scaled to fit like the UI.
float adDp(glm::ivec2 screen);

class AdPainter {
public:
    explicit AdPainter(UIDrawList& out) : out_(out) {}
    void box(vec2 min, vec2 max, vec4 color, float radius = 0);
    // Text in the box; a line too wide for it is set smaller until it fits.
    void text(std::string_view s, vec2 min, vec2 max, float px, vec4 color, bool bold,
              TextAlign align = TextAlign::Center, bool wrap = false);
    void iconTile(const AdCreative& c, vec2 min, vec2 max);
    // "Ad", or "TEST AD" on a test creative, at a corner.
    void badge(const AdCreative& c, vec2 topLeft, float dp);

private:
    UIDrawList& out_;
    std::vector<GlyphQuad> glyphs_;
};

void drawBanner(AdPainter& p, const AdCreative& c, const ScreenRect& r, float dp);
void drawLargeBanner(AdPainter& p, const AdCreative& c, const ScreenRect& r, float dp);

struct FullScreenLayout {
    ScreenRect card, close, action;
};
FullScreenLayout fullScreenLayout(glm::ivec2 screen, float dp);
// `elapsed` seconds since it came up; a video shows its progress over its
// length and a countdown until it may be closed; once it may, the X and how
// long until it goes by itself.
void drawFullScreen(AdPainter& p, const AdCreative& c, glm::ivec2 screen, float dp, double elapsed,
                    const FullScreenTiming& timing);
// The countdown beside the X: "Closes in 3", whole seconds until it goes by
// itself; empty while the X is not up yet and once it has gone.
std::string closesInText(double elapsed, const FullScreenTiming& timing);

}  // namespace ch::ads
