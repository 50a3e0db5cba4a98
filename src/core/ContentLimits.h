#pragma once
// How big one content file may get, and how far its numbers reach. The
// biggest shipped files stay far inside (a megabyte of text, some ten
// thousand objects); a file past these is hostile or broken, and loading it
// anyway would take the memory or the minutes of the player's phone.
#include <cmath>
#include <cstddef>

namespace ch::limits {

// Bytes of text in one scene, prefab, model, animation or ad file.
constexpr size_t kFileBytes = size_t(16) << 20;
// Nodes of one file with every alias expanded, and how deep they nest: a
// few anchors used in each other multiply (ten by ten by ten...). The parser
// takes some 450 bytes a node, and the biggest shipped file has 122,000.
constexpr size_t kNodes = 1'000'000;
constexpr int kNesting = 256;
// Objects of one scene or prefab once its prefab instances are expanded.
constexpr size_t kObjects = 200'000;
// Every number a content file gives is finite and at most this big either
// way: a million metres, degrees, seconds or units of anything else, where
// products of a few of them still stay finite in a float.
constexpr double kMagnitude = 1e6;
constexpr const char* kMagnitudeText = "from -1000000 to 1000000";
inline bool numberFits(double v) { return std::abs(v) <= kMagnitude; }  // false for NaN

}  // namespace ch::limits
