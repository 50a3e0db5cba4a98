#pragma once
// Small UI trees built by hand for the UI tests and benchmark.
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/HoldControl.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIText.h"

namespace ch::uitest {

struct Place {
    vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

inline Object* element(Object& parent, const std::string& name, const Place& p) {
    Object* o = parent.createChild(name);
    auto* r = o->add<UIRect>();
    r->anchorMin = p.anchorMin;
    r->anchorMax = p.anchorMax;
    r->pivot = p.pivot;
    r->position = p.position;
    r->size = p.size;
    return o;
}

inline UIImage* image(Object& o, vec4 color = vec4(1.0f)) {
    auto* img = o.add<UIImage>();
    img->color = color;
    return img;
}

struct UIScene {
    Scene scene{"UITest"};
    Object* canvas = nullptr;

    explicit UIScene(int order = 0) { canvas = addCanvas("Canvas", order); }
    Object* addCanvas(const std::string& name, int order) {
        Object* c = scene.addRoot(std::make_unique<Object>(name));
        c->add<Canvas>()->order = order;
        return c;
    }
    std::vector<Object*> roots() const {
        std::vector<Object*> out;
        for (auto& r : scene.roots()) out.push_back(r.get());
        return out;
    }
};

}  // namespace ch::uitest
