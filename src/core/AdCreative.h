#pragma once
// One advertisement: a cross-promotion of another of our games, as
// content/ads/*.yaml describes it. Plain data, shared by the ad service and
// whichever ad network backend serves it.
#include <string>

#include "core/Math.h"

namespace ch {

enum class AdFormat { Banner, Interstitial, Video };
const char* formatName(AdFormat f);  // "banner", "interstitial", "video"

struct AdCreative {
    std::string source;  // file it came from, for messages
    AdFormat format = AdFormat::Banner;
    bool test = false;   // a labelled test creative, served only to test units
    std::string game;    // the promoted game's name
    std::string icon;    // initials on the icon tile
    std::string line;    // the one line of text
    std::string action;  // the call to action on the button
    std::string store;   // the store address the ad opens
    vec4 background{0.1f, 0.1f, 0.1f, 1.0f};
    vec4 accent{1.0f, 0.7f, 0.2f, 1.0f};
    vec4 text{1.0f};
};

}  // namespace ch
