/*
 * Turns a parsed template into live objects in two passes: the first builds the objects with their
 * components, the second sets the component fields. A reference can therefore point to an object
 * that comes later in the template. The scene receives the roots only once the fields are set.
 */
#include "core/SceneTemplate.h"

#include "core/Registry.h"
#include "core/Scene.h"

namespace ch {

void ComponentDesc::set(FieldSetting s) {
    // Matches by descriptor pointer and overwrites in place, so a replaced setting keeps its
    // position in the list.
    for (auto& f : fields)
        if (f.field == s.field) {
            f = std::move(s);
            return;
        }
    fields.push_back(std::move(s));
}

ComponentDesc* ObjectDesc::component(const ClassInfo* cls) {
    for (auto& c : components)
        if (c.cls == cls) return &c;
    return nullptr;
}

namespace {

struct Built {
    const ObjectDesc* desc;
    Object* object;
};

std::unique_ptr<Object> build(const ObjectDesc& d, std::vector<Built>& out) {
    auto o = std::make_unique<Object>(d.name);
    o->setTag(d.tag);
    o->setActive(d.active);
    o->setLocalPosition(d.position);
    o->setLocalEulerAngles(d.rotation);
    o->setLocalScale(d.scale);
    out.push_back({&d, o.get()});
    for (const auto& cd : d.components) {
        auto c = cd.cls->make();
        c->bind(o.get(), cd.cls);
        c->setEnabled(cd.enabled);
        o->addComponent(std::move(c));
    }
    for (const auto& child : d.children) o->addChild(build(child, out));
    return o;
}

}  // namespace

void instantiateTemplate(const SceneTemplate& t, Scene& scene) {
    std::vector<Built> built;
    built.reserve(t.objectCount);
    std::vector<std::unique_ptr<Object>> roots;
    roots.reserve(t.roots.size());
    for (const auto& r : t.roots) roots.push_back(build(r, built));

    // Indices walk down from the roots: {1, 0, 2} is the second root, its first child, then that
    // one's third child. An index out of range gives null.
    const ObjectResolver resolve = [&roots](const RefPath& p) -> Object* {
        if (p.none || p.indices.empty() || p.indices[0] >= roots.size()) return nullptr;
        Object* o = roots[p.indices[0]].get();
        for (size_t i = 1; i < p.indices.size() && o; ++i)
            o = p.indices[i] < o->children().size() ? o->children()[p.indices[i]].get() : nullptr;
        return o;
    };
    for (const Built& b : built) {
        for (size_t i = 0; i < b.desc->components.size(); ++i) {
            const ComponentDesc& cd = b.desc->components[i];
            // Pairs by index, which relies on build() adding components in template order.
            Component& c = *b.object->components()[i];
            for (const FieldSetting& f : cd.fields) f.field->set(c, f.value, resolve);
        }
    }
    // Moved last, because `resolve` looks objects up through `roots`.
    for (auto& r : roots) scene.addRoot(std::move(r));
}

}  // namespace ch
