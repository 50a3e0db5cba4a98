/*
 * Lays out the canvases under the given roots, sends touches and gamepad steps to their controls,
 * and turns them into quads. Nearly all of it rests on one flat list of nodes in draw order, which
 * collect() rebuilds from the scene: build() walks it forwards to paint, and hit() walks it
 * backwards to find what is on top. Handlers run from here may change the scene, so node pointers
 * must not be used after a press or across another collect(). Fingers and the focus outlive a call
 * and are therefore held as Ref.
 */
#include "core/ui/UISystem.h"

#include <unordered_map>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/Object.h"
#include "core/ui/BackButton.h"
#include "core/ui/Fonts.h"
#include "core/ui/Canvas.h"
#include "core/ui/HoldControl.h"
#include "core/ui/TextureCache.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIStrokes.h"
#include "core/ui/UIText.h"

namespace ch {

namespace {

constexpr float kPressedScale = 0.94f;
constexpr float kPressedTint = 0.8f;
// These tints multiply down the tree: a pressed button under one that is not interactable shows at
// 0.6 * 0.8 = 0.48.
constexpr float kNotInteractableTint = 0.6f;
// The gamepad's focus ring: a white band with a dark gap inside it, so it
// reads on light and dark buttons alike (reference pixels out from the edge).
constexpr float kFocusRingOuter = 11.0f, kFocusRingInner = 5.0f;
const vec4 kFocusRingColor(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 kFocusGapColor(0.04f, 0.07f, 0.11f, 0.95f);

// p -> p * a + b: the element scales (object scale, pressed look) applied to a subtree.
struct Xf {
    // Scale and shift are kept per axis, so an element may be stretched on one axis alone; there
    // is no rotation here.
    vec2 a{1.0f};
    vec2 b{0.0f};
    vec2 operator()(vec2 p) const { return p * a + b; }
    // This transform applied after `inner`.
    Xf after(const Xf& inner) const { return {a * inner.a, inner.b * a + b}; }
    // Solves p * k + b = c at p = c, so c stays put. With c = 100 and k = 0.94, b is 6: 100 maps
    // to 100 and 200 to 194.
    static Xf scaleAbout(vec2 c, vec2 k) { return {k, c - c * k}; }
};

ScreenRect apply(const Xf& xf, const ScreenRect& r) {
    // A negative scale swaps the corners, so they are sorted again to keep min below max.
    vec2 p = xf(r.min), q = xf(r.max);
    return {glm::min(p, q), glm::max(p, q)};
}

// Gives the rect in window pixels before any object scale; s turns reference pixels into window
// pixels. In a parent 1280 wide at s = 1, anchors 0.5 and 0.5 with size 100 give 590..690; anchors
// 0 and 1 with size -40 and pivot 0.5 give 20..1260.
ScreenRect layout(const ScreenRect& parent, const UIRect& r, float s) {
    const vec2 psize = parent.size();
    const vec2 amin = parent.min + r.anchorMin * psize;
    const vec2 amax = parent.min + r.anchorMax * psize;
    // A negative size larger than the anchor box would turn the rect inside out, so it stops at
    // zero.
    const vec2 size = glm::max(amax - amin + r.size * s, vec2(0.0f));
    const vec2 pivotPoint = amin + (amax - amin) * r.pivot + r.position * s;
    ScreenRect out;
    out.min = pivotPoint - r.pivot * size;
    out.max = out.min + size;
    return out;
}

// The UI parts an object carries, found in one pass.
struct Parts {
    // Null where the object has no such component. The pointers are borrowed from the object and
    // are good only while it keeps its components.
    Canvas* canvas = nullptr;
    UIRect* rect = nullptr;
    UIImage* image = nullptr;
    UIText* text = nullptr;
    UIButton* button = nullptr;
    HoldControl* hold = nullptr;
    BackButton* back = nullptr;
    UIStrokes* strokes = nullptr;
};

Parts partsOf(const Object& o) {
    Parts p;
    for (const auto& c : o.components()) {
        Component* raw = c.get();
        // Exact types are compared, so a class derived from one of these is not picked up. If an
        // object has two of a kind, the later one is used.
        const std::type_info& t = typeid(*raw);
        if (t == typeid(UIRect)) p.rect = static_cast<UIRect*>(raw);
        else if (t == typeid(UIImage)) p.image = static_cast<UIImage*>(raw);
        else if (t == typeid(UIText)) p.text = static_cast<UIText*>(raw);
        else if (t == typeid(UIButton)) p.button = static_cast<UIButton*>(raw);
        else if (t == typeid(HoldControl)) p.hold = static_cast<HoldControl*>(raw);
        else if (t == typeid(Canvas)) p.canvas = static_cast<Canvas*>(raw);
        else if (t == typeid(BackButton)) p.back = static_cast<BackButton*>(raw);
        else if (t == typeid(UIStrokes)) p.strokes = static_cast<UIStrokes*>(raw);
    }
    return p;
}

// The image, where there is one, is what decides whether the element is there at all.
bool imageAllows(const Parts& p) { return !p.image || p.image->enabled(); }

bool takesTouches(const Parts& p) {
    // Interactable is not asked here: a dimmed button still stops the touch from reaching what
    // lies under it. Whether the image is enabled is for imageAllows(), which callers test as
    // well.
    return (p.button && p.button->enabled()) || (p.hold && p.hold->enabled()) || (p.image && p.image->raycastTarget);
}

struct Node {
    Object* object = nullptr;
    Parts parts;
    // Children are laid out from this rect, and the scales gathered on the way down are applied to
    // it afterwards.
    ScreenRect local;  // laid out, before any scaling
    Xf hitXf, drawXf;  // drawXf adds the pressed look
    float tint = 1;
};

// Each segment is one capsule: a turned quad as long as the segment plus its
// width, rounded by half the width, so joints come out round with no gaps.
// Segments wholly outside the clip are left out.
void emitStrokes(const UIStrokes& st, const ScreenRect& r, float s, vec4 tint, UIDrawList& out) {
    const vec2 centre = r.center();
    // The corner radius can be at most half the shorter side, where the corners meet.
    const float clipRadius = std::min(st.clipRadius * s, std::min(r.size().x, r.size().y) * 0.5f);
    for (const UIStroke& stroke : st.strokes) {
        if (stroke.points.empty() || stroke.color.a <= 0 || stroke.width <= 0) continue;
        const float w = stroke.width * s;
        const vec2 pad(w * 0.5f);
        // A single point starts at 0 and is joined to itself, which gives a round dot; longer
        // lines start at 1 and join each point to the one before.
        for (size_t i = stroke.points.size() == 1 ? 0 : 1; i < stroke.points.size(); ++i) {
            const vec2 a = centre + stroke.points[i == 0 ? 0 : i - 1] * s, b = centre + stroke.points[i] * s;
            const vec2 lo = glm::min(a, b) - pad, hi = glm::max(a, b) + pad;
            // The test uses the segment's bounding box, so a slanting line may pass it and still
            // be invisible; the clip rect on the quad takes care of that.
            if (hi.x < r.min.x || hi.y < r.min.y || lo.x > r.max.x || lo.y > r.max.y) continue;
            const vec2 d = b - a;
            const float len = glm::length(d);
            UIQuad q;
            // The quad is built lying flat about the midpoint and then turned. From (0,0) to
            // (30,40) at width 10 the length is 50, so it is 60 by 10, turned by about 53 degrees.
            const vec2 mid = (a + b) * 0.5f, half(len * 0.5f + w * 0.5f, w * 0.5f);
            q.min = mid - half;
            q.max = mid + half;
            q.color = stroke.color * tint;
            q.cornerRadius = w * 0.5f;
            q.rotation = len > 0 ? std::atan2(d.y, d.x) : 0.0f;
            q.clipMin = r.min;
            q.clipMax = r.max;
            q.clipRadius = clipRadius;
            out.quads.push_back(q);
        }
    }
}

// One touch from down to up. It stays with the element it went down on, wherever it moves.
struct Finger {
    int id = 0;
    Ref<Object> element;
    Ref<HoldControl> hold;
    Ref<UIButton> pressed;  // a button with a release call, told when this finger lets go
};

}  // namespace

struct UISystem::Impl {
    std::vector<Finger> fingers;
    Ref<Object> focus;
    // Parents come before their children and lower canvases before higher ones. Pointers into this
    // list, such as those from hit() and focusNode(), end with the next collect().
    mutable std::vector<Node> nodes;
    // Each text's last layout: laid out again only when its text, style or
    // box changes, or the glyph pages were started afresh.
    struct TextLayout {
        // The map is keyed by address, which a new text may take over from a dead one; the token
        // tells the two apart.
        LifeToken life;
        std::string text;
        TextStyle style;
        vec2 boxMin{0.0f}, boxMax{0.0f};
        uint64_t pages = 0;
        bool seen = false;
        std::vector<GlyphQuad> glyphs;
    };
    mutable std::unordered_map<const UIText*, TextLayout> layouts;
    // Starts at 1 while a new TextLayout has 0, so a fresh entry can't pass for a finished layout.
    mutable uint64_t pages = 1;  // goes up whenever the font pages are reset
    const std::vector<GlyphQuad>& layoutOf(const UIText& t, const TextStyle& style, vec2 boxMin, vec2 boxMax) const;
    struct CanvasEntry {
        Canvas* canvas;
        size_t root;
        // Child indices from the root down to the canvas, for ordering canvases as they stand in
        // the tree.
        std::vector<size_t> path;
    };
    mutable std::vector<CanvasEntry> canvases;

    bool fingerOn(const Object* o) const {
        for (const Finger& f : fingers)
            if (f.element.get() == o) return true;
        return false;
    }

    // Canvases under `roots` that draw, lowest first.
    void sortedCanvases(const std::vector<Object*>& roots) const {
        canvases.clear();
        for (Canvas* c : Canvas::all()) {
            Object* o = c->owner();
            if (!o || !c->enabled() || !o->activeInHierarchy() || o->destroyed()) continue;
            CanvasEntry e{c, 0, {}};
            Object* top = o;
            // The climb records the place among the siblings at each level, deepest first; the
            // list is turned round below so that it compares from the root down.
            while (Object* p = top->parent()) {
                const auto& kids = p->children();
                size_t i = 0;
                while (i < kids.size() && kids[i].get() != top) ++i;
                e.path.push_back(i);
                top = p;
            }
            auto it = std::find(roots.begin(), roots.end(), top);
            // A canvas whose topmost parent is not among the given roots takes no part in drawing
            // or in touches.
            if (it == roots.end()) continue;
            e.root = size_t(it - roots.begin());
            std::reverse(e.path.begin(), e.path.end());
            canvases.push_back(std::move(e));
        }
        // Order decides first, then the root's place in the list, then the place in the tree.
        // Paths compare level by level and a parent sorts before its children: {1}, {1,0}, {2}.
        std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& x, const CanvasEntry& y) {
            if (x.canvas->order != y.canvas->order) return x.canvas->order < y.canvas->order;
            if (x.root != y.root) return x.root < y.root;
            return x.path < y.path;
        });
    }

    void visit(Object& o, const ScreenRect& parentLocal, Xf hitXf, Xf drawXf, float tint, bool root,
               float s) const {
        // Leaves out the whole subtree, so children of an inactive object get no node.
        if (!o.activeInHierarchy()) return;
        Node n;
        n.object = &o;
        n.parts = partsOf(o);
        if (n.parts.canvas && !root) return;  // a canvas of its own, drawn in its own turn
        // An object without a UIRect hands its parent's rect on to its children. A canvas root
        // does too: it fills the screen, whatever its own rect or scale says.
        n.local = parentLocal;
        if (n.parts.rect && !root) {
            n.local = layout(parentLocal, *n.parts.rect, s);
            const vec2 k(o.localScale());
            if (k != vec2(1.0f)) {
                // The element's own scale is applied first and the parents' after it, so nested
                // scales build up, each about its own pivot.
                const Xf sc = Xf::scaleAbout(n.local.min + n.parts.rect->pivot * n.local.size(), k);
                hitXf = hitXf.after(sc);
                drawXf = drawXf.after(sc);
            }
        }
        const Parts& p = n.parts;
        // A disabled image changes only this element's look; its children are still visited and
        // may draw and take touches.
        if (imageAllows(p)) {
            if (p.button && !p.button->interactable) tint *= kNotInteractableTint;
            const bool pressed = (p.button && p.button->enabled() && p.button->interactable && fingerOn(&o)) ||
                                 (p.hold && p.hold->enabled() && p.hold->held());
            if (pressed) {
                // The pressed look goes into drawXf alone. If the hit area shrank too, a finger
                // near the edge would fall off the button it has just pressed.
                drawXf = drawXf.after(Xf::scaleAbout(n.local.center(), vec2(kPressedScale)));
                tint *= kPressedTint;
            }
        }
        n.hitXf = hitXf;
        n.drawXf = drawXf;
        n.tint = tint;
        const ScreenRect local = n.local;
        // Added before the children are visited, which puts children over their parent both in
        // drawing and in hit().
        nodes.push_back(n);
        const auto& kids = o.children();
        for (size_t i = 0; i < kids.size(); ++i) visit(*kids[i], local, hitXf, drawXf, tint, false, s);
    }

    void collect(const std::vector<Object*>& roots, glm::ivec2 screen, float s) const {
        nodes.clear();
        sortedCanvases(roots);
        const ScreenRect full{vec2(0.0f), vec2(screen)};
        for (const CanvasEntry& e : canvases) visit(*e.canvas->owner(), full, Xf{}, Xf{}, 1.0f, true, s);
    }

    const Node* hit(vec2 pos) const {
        // Backwards, so the first match is the one drawn on top. A plain image that takes touches
        // counts and hides what is under it.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (!imageAllows(it->parts) || !takesTouches(it->parts)) continue;
            if (apply(it->hitXf, it->local).contains(pos)) return &*it;
        }
        return nullptr;
    }

    static vec2 centerOf(const Node& n) { return apply(n.hitXf, n.local).center(); }
    // Only the centre is tested. Anything that takes touches over that point makes the element
    // unreachable, one of its own children included.
    bool reachable(const Node& n) const { return hit(centerOf(n)) == &n; }
    const Node* nodeOf(const Object* o) const {
        for (const Node& n : nodes)
            if (n.object == o) return &n;
        return nullptr;
    }
    // A button a gamepad can focus: pressable and not covered.
    bool focusable(const Node& n) const {
        const UIButton* b = n.parts.button;
        return b && b->enabled() && b->interactable && imageAllows(n.parts) && reachable(n);
    }
    // The focus as it stands, if it can still be focused.
    const Node* focusNode() const {
        // With no focus the search is for null, which matches no node. A focus that is covered or
        // switched off for now is kept and counts again once it can be pressed.
        const Node* n = nodeOf(focus.get());
        return n && focusable(*n) ? n : nullptr;
    }
    // Driving: a pedal or the wheel can be reached, so the pad is the truck's.
    bool driving() const {
        for (const Node& n : nodes)
            if (n.parts.hold && n.parts.hold->enabled() && imageAllows(n.parts) && reachable(n)) return true;
        return false;
    }
};

UISystem::UISystem() : impl_(std::make_unique<Impl>()) {}
UISystem::~UISystem() = default;

// At least one pixel each way keeps scale() above zero, and pointer positions are divided by it.
void UISystem::setScreenSize(glm::ivec2 size) { screen_ = glm::max(size, glm::ivec2(1)); }

float UISystem::scale() const {
    // The tighter axis decides, so a 1280 x 720 layout fits whole. A screen of 2400 x 1080 gives
    // min(1.875, 1.5) = 1.5, and the spare width goes to the canvas.
    return std::min(float(screen_.x) / kReferenceWidth, float(screen_.y) / kReferenceHeight);
}

// Drops the fingers whose element has gone, then takes the events in order. Positions arrive in
// window pixels and reach the hold controls in reference pixels.
void UISystem::handlePointers(const std::vector<PointerEvent>& events, const std::vector<Object*>& roots) {
    HoldControl::beginInputFrame();
    const float s = scale();
    auto& fingers = impl_->fingers;
    auto letGo = [&](size_t i) {
        if (HoldControl* h = fingers[i].hold.get()) h->fingerUp(fingers[i].id);
        UIButton* pressed = fingers[i].pressed.get();
        // The finger is taken off the list before the release handler runs, so the handler already
        // finds it gone. The button pointer is read first because the entry that holds it is
        // erased here.
        fingers.erase(fingers.begin() + long(i));
        if (pressed) pressed->releasePress();  // may change the UI
    };
    // A finger lets go of an element that is no longer there to hold.
    for (size_t i = fingers.size(); i-- > 0;) {
        Object* o = fingers[i].element.get();
        // A button that has merely become disabled or not interactable keeps its finger, and its
        // release call still comes when the finger lifts.
        bool there = o && o->activeInHierarchy() && imageAllows(partsOf(*o));
        if (HoldControl* h = fingers[i].hold.get()) there = there && h->enabled();
        if (!there) letGo(i);
    }
    for (const PointerEvent& e : events) {
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == e.id; });
        const size_t index = size_t(it - fingers.begin());
        switch (e.kind) {
            case PointerEvent::Down: {
                impl_->focus = Ref<Object>();  // a finger needs no focus ring
                // Keeps one entry to an id; a second one would leave the first control held for
                // good.
                if (it != fingers.end()) letGo(index);  // its release never came
                // Collected afresh for each touch, since the press before it may have changed what
                // is on screen.
                impl_->collect(roots, screen_, s);
                const Node* n = impl_->hit(e.pos);
                // No finger is recorded, so a touch that starts on nothing stays without effect
                // even if it slides onto a control.
                if (!n) break;
                Finger f{e.id, Ref<Object>(n->object), nullptr, nullptr};
                HoldControl* hold = n->parts.hold && n->parts.hold->enabled() ? n->parts.hold : nullptr;
                UIButton* button = n->parts.button && n->parts.button->enabled() && n->parts.button->interactable
                                       ? n->parts.button
                                       : nullptr;
                if (hold) {
                    f.hold = Ref<HoldControl>(hold);
                    hold->fingerDown(e.id, e.pos / s, apply(n->hitXf, n->local).center() / s);
                }
                // Settled when the finger goes down: a release call given to the button later is
                // not run for this press.
                if (button && !button->release.empty()) f.pressed = Ref<UIButton>(button);
                // Listed before the press runs, so a handler that leads to letGoAll() finds this
                // finger too.
                fingers.push_back(f);
                if (button) button->press();  // may change the UI; nothing of `n` is used after
                break;
            }
            case PointerEvent::Move:
                // Moves go to the control that was first touched, even far outside its rect, so a
                // wheel can be turned with the finger off it.
                if (it != fingers.end())
                    if (HoldControl* h = it->hold.get()) h->fingerMove(e.id, e.pos / s);
                break;
            case PointerEvent::Up:
                if (it != fingers.end()) letGo(index);
                break;
        }
    }
}

void UISystem::letGoAll() {
    // The list is emptied before any call goes out, so a release handler that changes the UI finds
    // no finger down. Each Ref is read at its turn, as an earlier handler may have removed a later
    // element.
    std::vector<Finger> fingers = std::move(impl_->fingers);
    impl_->fingers.clear();
    for (Finger& f : fingers) {
        if (HoldControl* h = f.hold.get()) h->fingerUp(f.id);
        if (UIButton* b = f.pressed.get()) b->releasePress();  // may change the UI
    }
}

// The stored focus, which may be covered or switched off at the moment; the ring is drawn only
// where focusNode() agrees.
Object* UISystem::focused() const { return impl_->focus.get(); }

// With no usable focus, a step or press only places one. Otherwise a step moves it first, and a
// press in the same frame goes to the button it moved to.
void UISystem::handleNavigation(const InputFrame& input, const std::vector<Object*>& roots) {
    if (input.navStep == glm::ivec2(0) && !input.navPress) return;
    impl_->collect(roots, screen_, scale());
    // The focus is left as it is, so it is still there when the controls are covered by a menu.
    if (impl_->driving()) return;
    const Node* at = impl_->focusNode();
    if (!at) {
        // The first step or press only shows where the focus is: on the
        // button nearest the middle of the screen.
        const vec2 middle = vec2(screen_) * 0.5f;
        const Node* best = nullptr;
        float bestD = 0;
        for (const Node& n : impl_->nodes) {
            if (!impl_->focusable(n)) continue;
            const float d = glm::length(Impl::centerOf(n) - middle);
            // On a tie the button drawn earlier keeps the place.
            if (!best || d < bestD) best = &n, bestD = d;
        }
        // With nothing to focus this clears the old one.
        impl_->focus = Ref<Object>(best ? best->object : nullptr);
        return;
    }
    if (input.navStep != glm::ivec2(0)) {
        // Among the buttons wholly beyond this one's edge that way, the
        // nearest, sideways distance counting double, so a step goes to the
        // neighbour in line before one off to the side.
        const vec2 dir = glm::normalize(vec2(input.navStep));
        const ScreenRect here = apply(at->hitXf, at->local);
        const vec2 from = here.center();
        const Node* best = nullptr;
        float bestScore = 0;
        for (const Node& n : impl_->nodes) {
            if (&n == at || !impl_->focusable(n)) continue;
            const ScreenRect there = apply(n.hitXf, n.local);
            // The space between the facing edges, negative when they overlap. For a diagonal step
            // the sideways part is the one measured.
            const float gap = dir.x > 0.5f    ? there.min.x - here.max.x
                              : dir.x < -0.5f ? here.min.x - there.max.x
                              : dir.y > 0.5f  ? there.min.y - here.max.y
                                              : here.min.y - there.max.y;
            // One pixel of overlap is let through, so buttons that touch still count as neighbours
            // after rounding.
            if (gap < -1.0f) continue;
            const vec2 v = there.center() - from;
            const float along = glm::dot(v, dir);
            // The last term is the distance off the line of travel. Going right from (100,100), a
            // button at (300,100) scores 200; one at (220,150) is closer but scores 120 + 2 * 50 =
            // 220 and loses.
            const float score = along + 2.0f * std::abs(v.x * dir.y - v.y * dir.x);
            if (!best || score < bestScore) best = &n, bestScore = score;
        }
        // With no button that way the focus stays where it is.
        if (best) impl_->focus = Ref<Object>(best->object);
        at = impl_->focusNode();
    }
    if (input.navPress && at) at->parts.button->press();
}

// Presses the topmost usable button that has an enabled BackButton beside it. False means nothing
// was pressed, and the caller may act on the back key itself.
bool UISystem::pressBack(const std::vector<Object*>& roots) {
    impl_->collect(roots, screen_, scale());
    for (auto it = impl_->nodes.rbegin(); it != impl_->nodes.rend(); ++it) {
        if (!it->parts.back || !it->parts.back->enabled() || !impl_->focusable(*it)) continue;
        // focusable() has made sure there is a button. The node must not be used after this call,
        // hence the return at once.
        it->parts.button->press();
        return true;
    }
    return false;
}

bool UISystem::reachable(const Object& o, const std::vector<Object*>& roots) const {
    impl_->collect(roots, screen_, scale());
    const Node* n = impl_->nodeOf(&o);
    // An object that is inactive or under none of the roots has no node and so counts as not
    // reachable.
    return n && imageAllows(n->parts) && impl_->reachable(*n);
}

Object* UISystem::hitTest(vec2 pos, const std::vector<Object*>& roots) const {
    impl_->collect(roots, screen_, scale());
    const Node* n = impl_->hit(pos);
    return n ? n->object : nullptr;
}

// Works from the object upwards without the node list, so it also answers for inactive objects. It
// repeats the layout and scales of visit(), without the pressed look, and must be kept in step
// with it.
std::optional<ScreenRect> UISystem::screenRect(const Object& o) const {
    std::vector<const Object*> chain;
    const Object* at = &o;
    for (; at; at = at->parent()) {
        chain.push_back(at);
        // The nearest canvas ends the climb and is kept as the last link; its rect is the whole
        // screen.
        if (partsOf(*at).canvas) break;
    }
    if (!at) return std::nullopt;
    const float s = scale();
    ScreenRect local{vec2(0.0f), vec2(screen_)};
    Xf xf;
    // Starts just below the canvas and goes down to the object. For the canvas itself the loop
    // does not run and the answer is the full screen.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        const Object& step = *chain[i];
        const UIRect* r = partsOf(step).rect;
        if (!r) {
            // Parents without a rect are passed through, but an object that was itself asked about
            // needs one.
            if (i == 0) return std::nullopt;
            continue;
        }
        local = layout(local, *r, s);
        const vec2 k(step.localScale());
        if (k != vec2(1.0f)) xf = xf.after(Xf::scaleAbout(local.min + r->pivot * local.size(), k));
    }
    return apply(xf, local);
}

std::optional<vec2> UISystem::screenCenter(const Object& o) const {
    auto r = screenRect(o);
    if (!r) return std::nullopt;
    return r->center();
}

HoldControl* UISystem::findControl(std::string_view control, const std::vector<Object*>& roots) const {
    impl_->collect(roots, screen_, scale());
    // The topmost control of that name that is switched on wins. Failing that, the topmost one
    // that is off is returned, so a caller must not take the result as usable; null means no such
    // name.
    HoldControl* fallback = nullptr;
    for (auto it = impl_->nodes.rbegin(); it != impl_->nodes.rend(); ++it) {
        HoldControl* h = it->parts.hold;
        if (!h || h->control != control) continue;
        if (imageAllows(it->parts) && h->enabled()) return h;
        if (!fallback) fallback = h;
    }
    return fallback;
}

vec2 UISystem::measureText(const UIText& text) const {
    // Stays 0 when the text does not wrap or has no rect to wrap in.
    float wrapWidth = 0;
    if (text.wrap && text.owner())
        if (auto r = screenRect(*text.owner())) wrapWidth = r->size().x / scale();
    return text.measure(wrapWidth);
}

const std::vector<GlyphQuad>& UISystem::Impl::layoutOf(const UIText& t, const TextStyle& style, vec2 boxMin,
                                                       vec2 boxMax) const {
    // References into an unordered_map survive later insertions, so the glyphs returned stay good
    // until build() erases the entry.
    TextLayout& l = layouts[&t];
    // Plain equality is enough for the box: a UI at rest works out to the same numbers each frame.
    // A field added to TextStyle has to be compared here as well, or a change to it would not
    // show.
    const bool same = l.life == t.lifeToken() && l.pages == pages && l.boxMin == boxMin && l.boxMax == boxMax &&
                      l.text == t.text && l.style.pixelSize == style.pixelSize && l.style.bold == style.bold &&
                      l.style.align == style.align && l.style.valign == style.valign && l.style.wrap == style.wrap &&
                      l.style.lineSpacing == style.lineSpacing;
    // Set before the early return, or build() would throw away a layout that is still in use.
    l.seen = true;
    if (same) return l.glyphs;
    l.life = t.lifeToken();
    l.text = t.text;
    l.style = style;
    l.boxMin = boxMin;
    l.boxMax = boxMax;
    l.pages = pages;
    // Keeps the capacity, so text that changes often does not allocate each time.
    l.glyphs.clear();
    Fonts::get().layout(t.text, style, boxMin, boxMax, l.glyphs);
    return l.glyphs;
}

void UISystem::build(UIDrawList& out, const std::vector<Object*>& roots) const {
    Fonts& fonts = Fonts::get();
    // Glyph quads hold coordinates in the font pages, so once those are reset the stored layouts
    // are stale. This comes before any text is laid out for the frame.
    if (fonts.trim()) ++impl_->pages;
    for (auto& [text, l] : impl_->layouts) l.seen = false;
    const float s = scale();
    impl_->collect(roots, screen_, s);
    const Node* focus = impl_->focusNode();
    for (const Node& n : impl_->nodes) {
        const Parts& p = n.parts;
        if (!imageAllows(p)) continue;
        const ScreenRect r = apply(n.drawXf, n.local);
        // Radius, outline and font size take a single factor, so under uneven scaling they follow
        // the smaller axis.
        const float k = std::min(n.drawXf.a.x, n.drawXf.a.y);
        if (&n == focus) {
            // Under the button, so only the band round its edge shows.
            const float radius = p.image ? p.image->cornerRadius * s * k : 0.0f;
            // Painted from the outside in: white out to 11, then the dark gap out to 5 over it,
            // then the button itself. What shows is white from 5 to 11 and dark from 0 to 5.
            for (const auto& [grow, color] : {std::pair(kFocusRingOuter, kFocusRingColor),
                                              std::pair(kFocusRingInner, kFocusGapColor)}) {
                UIQuad q;
                q.min = glm::round(r.min - vec2(grow * s));
                q.max = glm::round(r.max + vec2(grow * s));
                q.color = color;
                q.cornerRadius = radius + grow * s;
                q.rotation = p.rect ? glm::radians(p.rect->rotation) : 0.0f;
                out.quads.push_back(q);
            }
        }
        // Alpha stays 1, so pressed and dimmed elements grow darker, not more transparent.
        const vec4 tint(n.tint, n.tint, n.tint, 1.0f);
        if (p.image) {
            const UIImage& img = *p.image;
            const float rotation = p.rect ? glm::radians(p.rect->rotation) : 0.0f;
            // Whole pixels keep upright edges sharp. A turned quad has no edges along the pixel
            // rows, so it is left as computed.
            auto snap = [&](UIQuad& q) {
                if (rotation != 0.0f) return;
                q.min = glm::round(q.min);
                q.max = glm::round(q.max);
            };
            const float radius = img.cornerRadius * s * k;
            // The outline is a full quad behind the image, not a hollow frame, so its colour shows
            // through an image that is partly transparent.
            if (img.outlineWidth > 0 && img.outlineColor.a > 0) {
                const float w = img.outlineWidth * s * k;
                UIQuad q;
                q.min = r.min - vec2(w);
                q.max = r.max + vec2(w);
                q.color = img.outlineColor * tint;
                // Square corners stay square; rounded ones grow by the outline's width so the band
                // is even all round.
                q.cornerRadius = radius > 0 ? radius + w : 0.0f;
                q.rotation = rotation;
                snap(q);
                out.quads.push_back(q);
            }
            const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
            if (img.color.a > 0 && fill > 0) {
                UIQuad q;
                q.min = r.min;
                q.max = r.max;
                q.color = img.color * tint;
                q.cornerRadius = radius;
                q.rotation = rotation;
                // A texture that could not be loaded gives 0, and the image is then drawn as a
                // plain rect in its colour.
                q.texture = img.textureHandle();
                if (img.preserveAspect && q.texture) {
                    const Texture* t = TextureCache::instance().get(q.texture);
                    const vec2 size = r.size();
                    // A 64 x 64 texture in a 200 x 100 rect gets min(3.125, 1.5625), so it shows
                    // as 100 x 100 with 50 free on either side. Only the size is needed, which
                    // stays after the pixels are released.
                    const float fit = std::min(size.x / float(t->width), size.y / float(t->height));
                    const vec2 shown = vec2(float(t->width), float(t->height)) * fit;
                    q.min = r.center() - shown * 0.5f;
                    q.max = q.min + shown;
                }
                // Quad and texture are cut by the same share, so a bar is uncovered and not
                // squeezed: at 0.25 a width of 200 becomes 50 and shows the left quarter of the
                // picture.
                q.max.x = q.min.x + (q.max.x - q.min.x) * fill;
                q.uvMax.x = fill;
                snap(q);
                out.quads.push_back(q);
            }
        }
        if (p.strokes && p.strokes->enabled()) emitStrokes(*p.strokes, r, s * k, tint, out);
        if (p.text && p.text->enabled() && !p.text->text.empty() && p.text->color.a > 0) {
            const UIText& t = *p.text;
            TextStyle style;
            style.pixelSize = t.fontSize * s * k;
            style.bold = t.bold;
            style.wrap = t.wrap;
            style.lineSpacing = t.lineSpacing;
            // Words other than those tested here fall back to centre, and to middle for valign.
            style.align = t.align == "left" ? TextAlign::Left : t.align == "right" ? TextAlign::Right : TextAlign::Center;
            style.valign = t.valign == "top"      ? TextVAlign::Top
                           : t.valign == "bottom" ? TextVAlign::Bottom
                                                  : TextVAlign::Middle;
            // Size and box come from the drawn rect, so pressing or releasing a button lays its
            // label out again.
            const std::vector<GlyphQuad>& glyphs = impl_->layoutOf(t, style, r.min, r.max);
            const vec4 color = t.color * tint;
            auto emit = [&](vec2 offset, vec4 c) { out.addGlyphs(glyphs, c, offset); };
            if (t.shadow) {
                // About 6% of the text size in whole pixels, at least one: size 40 gives 2 and
                // size 10 gives 1.
                const float d = std::max(1.0f, std::round(style.pixelSize * 0.06f));
                emit(vec2(d), vec4(0.0f, 0.0f, 0.0f, 0.55f * color.a));
            }
            // Comes after the shadow so that the text covers it.
            emit(vec2(0.0f), color);
        }
    }
    // Texts that were not drawn this time (gone, or off) let their layouts go.
    std::erase_if(impl_->layouts, [](const auto& e) { return !e.second.seen; });
}

}  // namespace ch
