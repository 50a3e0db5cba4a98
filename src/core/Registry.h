#pragma once
// The one registry of component classes: their designer-set fields and named
// handlers. The scene loader, button wiring, delayed calls and the scenario
// runner all look classes up here.
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <typeindex>
#include <vector>

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/FieldValue.h"
#include "core/Object.h"

namespace ch {

// Maps resolved reference paths to objects of the scene being instanced.
using ObjectResolver = std::function<Object*(const RefPath&)>;

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Int;
    std::type_index refType = typeid(void);  // for Component fields
    std::function<void(Component&, const FieldValue&, const ObjectResolver&)> set;
    // For reference fields: the object the field refers to (nullptr if empty).
    std::function<Object*(const Component&)> target;
    // For texts (and lists of texts) naming content files: each value names
    // content/<folder>/<value><extension>, which `crudehaul --check` must find.
    std::string folder, extension;
    // For texts that pick one of a few words (a particle kind): the words.
    std::vector<std::string> choices;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> handlers;
    // Handlers the class schedules by name (Component::invoke), and scenes it
    // loads by name: checked at start against its handlers and the content.
    std::vector<std::string> invokes;
    std::vector<std::string> scenes;
    std::string where;  // "file:line:column" of the registration, for messages

    const FieldInfo* field(std::string_view n) const;
    bool hasHandler(std::string_view n) const { return handlers.find(n) != handlers.end(); }
    bool declaresInvoke(std::string_view n) const;
};

class Registry {
public:
    static Registry& instance();
    // A second class under a taken name (or a second name for a type) is kept
    // out of the registry and reported by problems(); the first stays valid.
    ClassInfo& add(ClassInfo info);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::vector<const ClassInfo*> all() const;
    // Registrations that cannot work, one "file:line:column: message" each:
    // names taken twice, delayed calls that name no handler. The engine
    // refuses to start on any.
    std::vector<std::string> problems() const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
    std::vector<std::unique_ptr<ClassInfo>> rejected_;
    std::vector<std::string> duplicates_;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& field(const std::string& name, int T::*m) { return plain<int>(name, FieldType::Int, m); }
    ClassBuilder& field(const std::string& name, float T::*m) { return plain<float>(name, FieldType::Float, m); }
    ClassBuilder& field(const std::string& name, bool T::*m) { return plain<bool>(name, FieldType::Bool, m); }
    ClassBuilder& field(const std::string& name, std::string T::*m) {
        return plain<std::string>(name, FieldType::String, m);
    }
    ClassBuilder& field(const std::string& name, vec2 T::*m) { return plain<vec2>(name, FieldType::Vec2, m); }
    ClassBuilder& field(const std::string& name, vec3 T::*m) { return plain<vec3>(name, FieldType::Vec3, m); }
    ClassBuilder& color(const std::string& name, vec4 T::*m) { return plain<vec4>(name, FieldType::Color, m); }
    ClassBuilder& field(const std::string& name, std::vector<float> T::*m) {
        return plain<std::vector<float>>(name, FieldType::FloatList, m);
    }
    ClassBuilder& field(const std::string& name, std::vector<vec3> T::*m) {
        return plain<std::vector<vec3>>(name, FieldType::Vec3List, m);
    }
    ClassBuilder& field(const std::string& name, std::vector<std::string> T::*m) {
        return plain<std::vector<std::string>>(name, FieldType::StringList, m);
    }
    ClassBuilder& field(const std::string& name, AudioClip T::*m) {
        FieldInfo f = makeField(name, FieldType::Clip);
        f.set = [m](Component& c, const FieldValue& v, const ObjectResolver&) {
            (static_cast<T&>(c).*m).name = std::get<std::string>(v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    ClassBuilder& field(const std::string& name, Ref<Object> T::*m) {
        FieldInfo f = makeField(name, FieldType::Object);
        f.set = [m](Component& c, const FieldValue& v, const ObjectResolver& r) {
            const auto& p = std::get<RefPath>(v);
            static_cast<T&>(c).*m = p.none ? nullptr : r(p);
        };
        f.target = [m](const Component& c) { return (static_cast<const T&>(c).*m).get(); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    ClassBuilder& field(const std::string& name, std::vector<Ref<Object>> T::*m) {
        FieldInfo f = makeField(name, FieldType::ObjectList);
        f.set = [m](Component& c, const FieldValue& v, const ObjectResolver& r) {
            auto& out = static_cast<T&>(c).*m;
            out.clear();
            for (const auto& p : std::get<std::vector<RefPath>>(v)) out.emplace_back(p.none ? nullptr : r(p));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class C>
    ClassBuilder& field(const std::string& name, Ref<C> T::*m) {
        FieldInfo f = makeField(name, FieldType::Component);
        f.refType = typeid(C);
        f.set = [m](Component& c, const FieldValue& v, const ObjectResolver& r) {
            const auto& p = std::get<RefPath>(v);
            Object* o = p.none ? nullptr : r(p);
            static_cast<T&>(c).*m = o ? o->template get<C>() : nullptr;
        };
        f.target = [m](const Component& c) -> Object* {
            auto* p = (static_cast<const T&>(c).*m).get();
            return p ? p->owner() : nullptr;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    ClassBuilder& handler(const std::string& name, void (T::*fn)()) {
        info_.handlers[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // The field just declared names files in content/<folder>/ (value + extension).
    ClassBuilder& names(const std::string& folder, const std::string& extension = "") {
        info_.fields.back().folder = folder;
        info_.fields.back().extension = extension;
        return *this;
    }
    // The text field just declared must be one of `words` (checked at load).
    ClassBuilder& oneOf(std::vector<std::string> words) {
        info_.fields.back().choices = std::move(words);
        return *this;
    }
    // A handler the class schedules by name with invoke(); it must be one of its handlers.
    ClassBuilder& invokes(const std::string& handlerName) {
        info_.invokes.push_back(handlerName);
        return *this;
    }
    // A scene the class loads by name; the content must have it.
    ClassBuilder& loadsScene(const std::string& sceneName) {
        info_.scenes.push_back(sceneName);
        return *this;
    }

private:
    static FieldInfo makeField(const std::string& name, FieldType type) {
        FieldInfo f;
        f.name = name;
        f.type = type;
        return f;
    }
    template <class V, class M>
    ClassBuilder& plain(const std::string& name, FieldType type, M m) {
        FieldInfo f = makeField(name, type);
        f.set = [m](Component& c, const FieldValue& v, const ObjectResolver&) {
            static_cast<T&>(c).*m = std::get<V>(v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    ClassInfo& info_;
};

// "file:line:column" of a source location, the path from src/ on.
std::string sourcePlace(const std::source_location& where);

// Registers T under `name` at static-initialisation time:
//   static const ch::Registration<MainMenuCode> reg("MainMenuCode", [](auto& c) {
//       c.field("Click", &MainMenuCode::Click).handler("play", &MainMenuCode::play).loadsScene("Garage");
//   });
template <class T>
struct Registration {
    template <class Fn>
    Registration(const std::string& name, Fn describe, Registry& registry = Registry::instance(),
                 std::source_location where = std::source_location::current()) {
        ClassInfo info;
        info.name = name;
        info.type = typeid(T);
        info.make = [] { return std::make_unique<T>(); };
        info.where = sourcePlace(where);
        ClassInfo& stored = registry.add(std::move(info));
        ClassBuilder<T> b(stored);
        describe(b);
    }
};

}  // namespace ch
