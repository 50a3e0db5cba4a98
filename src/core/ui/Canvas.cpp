#include "core/ui/Canvas.h"

#include <algorithm>

#include "core/Registry.h"

namespace ch {

namespace {
std::vector<Canvas*>& live() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

const Registration<Canvas> reg("Canvas", [](auto& c) { c.field("order", &Canvas::order); });
}  // namespace

// Kept in a list so the UI finds its few canvases without walking the world.
Canvas::Canvas() { live().push_back(this); }

Canvas::~Canvas() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Canvas*>& Canvas::all() { return live(); }

}  // namespace ch
