/*
 * Holds the component classes in two maps: one by name, which owns the entries, and one by C++
 * type, which points into the first. Registrations add an entry and then go on filling it through
 * the returned reference, so a clash is written down instead of thrown, and checks on handlers
 * wait until problems() is called. That call belongs after the registrations are complete.
 */
#include "core/Registry.h"

namespace ch {

// The result points into the fields vector, so a field declared later may move it; look fields up
// once the class is fully described. Of two fields with one name, the first is found.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// A local static is built on first use, so registrations in other source files can run during
// static initialisation in whatever order they come.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

bool ClassInfo::declaresInvoke(std::string_view n) const {
    for (const auto& i : invokes)
        if (i == n) return true;
    return false;
}

std::string sourcePlace(const std::source_location& where) {
    std::string file = where.file_name();
    // The last "/src/" counts: "/work/src/game/src/core/A.cpp" becomes "src/core/A.cpp". A path
    // without it stays whole.
    if (const size_t src = file.rfind("/src/"); src != std::string::npos) file = file.substr(src + 1);
    return file + ":" + std::to_string(where.line()) + ":" + std::to_string(where.column());
}

ClassInfo& Registry::add(ClassInfo info) {
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    ClassInfo* raw = owned.get();
    const auto byName = byName_.find(raw->name);
    const auto byType = byType_.find(raw->type);
    if (byName != byName_.end() || byType != byType_.end()) {
        // Replacing the first would free the entry that scene templates and
        // components already point to; keep it and refuse this one.
        const ClassInfo& first = byName != byName_.end() ? *byName->second : *byType->second;
        duplicates_.push_back(raw->where + ": " +
                              (first.name == raw->name ? "class '" + raw->name + "' registered a second time"
                                                       : "class '" + raw->name + "' is the C++ class of '" + first.name + "' again") +
                              "; the first registration is at " + first.where);
        // The caller still writes fields and handlers into the refused entry through the returned
        // reference, so it has to stay alive although no lookup finds it.
        rejected_.push_back(std::move(owned));
        return *raw;
    }
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

std::vector<std::string> Registry::problems() const {
    std::vector<std::string> out = duplicates_;
    // Handlers are declared after add() has returned, so add() itself could not make this check.
    // Refused classes are not in the map and add no second message here.
    for (const auto& [name, c] : byName_)
        for (const auto& h : c->invokes)
            if (!c->hasHandler(h))
                out.push_back(c->where + ": " + name + " invokes '" + h + "', which is not one of its handlers");
    return out;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [n, c] : byName_) out.push_back(c.get());
    return out;
}

const char* fieldTypeName(FieldType t) {
    switch (t) {
        case FieldType::Int: return "an integer";
        case FieldType::Float: return "a number";
        case FieldType::Bool: return "true or false";
        case FieldType::String: return "a text";
        case FieldType::Vec2: return "a list of 2 numbers";
        case FieldType::Vec3: return "a list of 3 numbers";
        case FieldType::Color: return "a colour [r, g, b] or [r, g, b, a] or \"#rrggbb\"";
        case FieldType::Clip: return "an audio clip name";
        case FieldType::Object: return "an object path";
        case FieldType::Component: return "an object path";
        case FieldType::ObjectList: return "a list of object paths";
        case FieldType::FloatList: return "a list of numbers";
        case FieldType::Vec3List: return "a list of [x, y, z] points";
        case FieldType::StringList: return "a list of texts";
    }
    return "?";
}

}  // namespace ch
