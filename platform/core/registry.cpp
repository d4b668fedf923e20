/*
 * Stores the descriptions of component classes and finds them by name or C++ type with linear
 * scans that return the first match. Registry::add in the header builds a TypeInfo and hands it to
 * insert; Registry::call goes from a live component to its TypeInfo and on to the named operation.
 */
#include "platform/core/registry.h"

#include "platform/log/log.h"

namespace lk {

const char* field_kind_name(FieldKind k) {
    switch (k) {
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
        case FieldKind::String:
            return "text";
        case FieldKind::Vec2:
            return "vector of 2 numbers";
        case FieldKind::Vec3:
            return "vector of 3 numbers";
        case FieldKind::Color:
            return "colour";
        case FieldKind::NodeRef:
            return "node path";
        case FieldKind::ComponentRef:
            return "component (node path)";
        case FieldKind::BoolList:
            return "list of booleans";
        case FieldKind::IntList:
            return "list of integers";
        case FieldKind::FloatList:
            return "list of numbers";
        case FieldKind::StringList:
            return "list of texts";
        case FieldKind::NodeList:
            return "list of node paths";
        case FieldKind::ComponentList:
            return "list of components (node paths)";
        case FieldKind::Records:
            return "list of records";
    }
    // Reached only by a value outside the enumerators, since each listed kind returns above.
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

// Each TypeInfo has its own heap allocation, so the returned reference stays valid when types_
// grows.
TypeInfo& Registry::insert(TypeInfo info) {
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    return *types_.back();
}

// Only logs: add still inserts the second class. Lookup by name then gives the earlier one, while
// lookup by type finds either.
void Registry::report_if_taken(const std::string& name) const {
    if (find(std::string_view(name))) log::error("component class name registered twice: " + name);
}

void Registry::report_unregistered_rule(const std::string& rule) const {
    log::error("content rule " + rule + " names a component class that is not registered");
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// The mutable overload lets add_content_rule extend a class that is already registered.
TypeInfo* Registry::find(std::type_index type) {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_)
        out.push_back(t->name);
    return out;
}

bool Registry::call(Component& c, std::string_view operation, const std::string& argument,
                    std::string* error) const {
    // Matches the component's exact dynamic type, so a class derived from a registered one needs
    // its own registration.
    const TypeInfo* t = find_for(c);
    if (!t) {
        if (error) *error = "component class is not registered";
        return false;
    }
    auto it = t->operations.find(operation);
    if (it == t->operations.end()) {
        if (error) *error = t->name + " has no operation " + std::string(operation);
        return false;
    }
    // True means the operation was found, not that its argument converted: "abc" reaches an int
    // operation as 0. On this path error is left untouched.
    it->second(c, argument);
    return true;
}

}  // namespace lk
