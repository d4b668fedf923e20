#pragma once
// Component classes register a name, a factory, their fields (by name and type, for scene files and
// template copies) and their named operations (for scheduled calls, buttons wired in scene files and
// outside callers that name a method).
//
//   void Door_script::reflect(Reflector<Door_script>& r) {
//       r.field("door_val", &Door_script::door_val).range(0, 314);
//       r.field("panel", &Door_script::panel);
//       r.op("open_fun", &Door_script::open_fun);
//   }
//   registry.add<Door_script>("Door_script");
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/class_state.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace lk {

class Node;
class ContentCheck;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    NodeRef,
    ComponentRef,
    BoolList,
    IntList,
    FloatList,
    StringList,
    NodeList,
    ComponentList,
    Records,
};

const char* field_kind_name(FieldKind k);

using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, Node*, Component*,
                                std::vector<bool>, std::vector<int>, std::vector<float>,
                                std::vector<std::string>, std::vector<Node*>, std::vector<Component*>>;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::type_index ref_type = typeid(void);   // ComponentRef / ComponentList: the component class
    std::optional<std::pair<int, int>> range;  // Int / IntList: allowed values, inclusive
    std::vector<std::string> choices;          // String: the only values allowed; empty: any text
    // obj is the owning object: the component itself, or a record of a Records field.
    std::function<void(void* obj, const FieldValue&)> set;
    std::function<FieldValue(const void* obj)> get;
    // Records only: the element's fields and access to the elements.
    std::vector<FieldInfo> element_fields;
    std::function<std::size_t(const void* obj)> size;
    std::function<void(void* obj, std::size_t n)> resize;
    std::function<void*(void* obj, std::size_t i)> element;
    std::function<const void*(const void* obj, std::size_t i)> element_const;
};

using Operation = std::function<void(Component&, const std::string& argument)>;
// A content rule of one class, run by `latchkey check` on every component of that class in a loaded
// scene (platform/scene/content_check.h).
using ContentRule = std::function<void(const Component&, ContentCheck&)>;
struct NamedContentRule {
    std::string name;
    ContentRule rule;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> self;  // Component* -> most derived object as void*
    std::function<const void*(const Component*)> self_const;
    std::vector<FieldInfo> fields;
    std::map<std::string, Operation, std::less<>> operations;
    std::vector<NamedContentRule> content_rules;

    const FieldInfo* field(std::string_view n) const;
};

namespace detail {
template <class M>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr FieldKind kind = FieldKind::BoolList;
};
template <>
struct FieldTraits<std::vector<int>> {
    static constexpr FieldKind kind = FieldKind::IntList;
};
template <>
struct FieldTraits<std::vector<float>> {
    static constexpr FieldKind kind = FieldKind::FloatList;
};
template <>
struct FieldTraits<std::vector<std::string>> {
    static constexpr FieldKind kind = FieldKind::StringList;
};
}  // namespace detail

class Node;

template <class Owner>
class Reflector {
public:
    explicit Reflector(std::vector<FieldInfo>& fields, std::map<std::string, Operation, std::less<>>* ops)
        : fields_(fields), ops_(ops) {}

    class FieldBuilder {
    public:
        explicit FieldBuilder(FieldInfo& f) : f_(f) {}
        FieldBuilder& range(int lo, int hi) {
            f_.range = std::make_pair(lo, hi);
            return *this;
        }
        // A word from a fixed set: anything else is a content error, not a silent default.
        FieldBuilder& one_of(std::vector<std::string> values) {
            f_.choices = std::move(values);
            return *this;
        }

    private:
        FieldInfo& f_;
    };

    // Plain values and lists of plain values.
    template <class M>
    FieldBuilder field(std::string name, M Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = detail::FieldTraits<M>::kind;
        f.set = [member](void* o, const FieldValue& v) {
            if (auto* p = std::get_if<M>(&v)) static_cast<Owner*>(o)->*member = *p;
        };
        f.get = [member](const void* o) -> FieldValue { return static_cast<const Owner*>(o)->*member; };
        return push(std::move(f));
    }

    // A reference to a node, or to a component (found by its class on the referenced node).
    template <class T>
    FieldBuilder field(std::string name, Ref<T> Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<T, Node>) {
            f.kind = FieldKind::NodeRef;
            f.set = [member](void* o, const FieldValue& v) {
                if (auto* p = std::get_if<Node*>(&v)) static_cast<Owner*>(o)->*member = *p;
            };
            f.get = [member](const void* o) -> FieldValue {
                return (static_cast<const Owner*>(o)->*member).get();
            };
        } else {
            f.kind = FieldKind::ComponentRef;
            f.ref_type = typeid(T);
            f.set = [member](void* o, const FieldValue& v) {
                if (auto* p = std::get_if<Component*>(&v))
                    static_cast<Owner*>(o)->*member = dynamic_cast<T*>(*p);
            };
            f.get = [member](const void* o) -> FieldValue {
                return static_cast<Component*>((static_cast<const Owner*>(o)->*member).get());
            };
        }
        return push(std::move(f));
    }

    template <class T>
    FieldBuilder field(std::string name, std::vector<Ref<T>> Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<T, Node>) {
            f.kind = FieldKind::NodeList;
            f.set = [member](void* o, const FieldValue& v) {
                if (auto* p = std::get_if<std::vector<Node*>>(&v)) {
                    auto& dst = static_cast<Owner*>(o)->*member;
                    dst.assign(p->begin(), p->end());
                }
            };
            f.get = [member](const void* o) -> FieldValue {
                std::vector<Node*> out;
                for (auto& r : static_cast<const Owner*>(o)->*member)
                    out.push_back(r.get());
                return out;
            };
        } else {
            f.kind = FieldKind::ComponentList;
            f.ref_type = typeid(T);
            f.set = [member](void* o, const FieldValue& v) {
                if (auto* p = std::get_if<std::vector<Component*>>(&v)) {
                    auto& dst = static_cast<Owner*>(o)->*member;
                    dst.clear();
                    for (auto* c : *p)
                        dst.emplace_back(dynamic_cast<T*>(c));
                }
            };
            f.get = [member](const void* o) -> FieldValue {
                std::vector<Component*> out;
                for (auto& r : static_cast<const Owner*>(o)->*member)
                    out.push_back(static_cast<Component*>(r.get()));
                return out;
            };
        }
        return push(std::move(f));
    }

    // A list of records; `describe` registers the record's own fields on a Reflector<E>.
    template <class E, class Describe>
    FieldBuilder records(std::string name, std::vector<E> Owner::*member, Describe describe) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::Records;
        Reflector<E> inner(f.element_fields, nullptr);
        describe(inner);
        f.size = [member](const void* o) { return (static_cast<const Owner*>(o)->*member).size(); };
        f.resize = [member](void* o, std::size_t n) { (static_cast<Owner*>(o)->*member).resize(n); };
        f.element = [member](void* o, std::size_t i) -> void* {
            return &(static_cast<Owner*>(o)->*member)[i];
        };
        f.element_const = [member](const void* o, std::size_t i) -> const void* {
            return &(static_cast<const Owner*>(o)->*member)[i];
        };
        return push(std::move(f));
    }

    // Named operations: no argument, or one argument given as text and converted.
    void op(std::string name, void (Owner::*fn)()) {
        add_op(std::move(name), [fn](Component& c, const std::string&) { (static_cast<Owner&>(c).*fn)(); });
    }
    void op(std::string name, void (Owner::*fn)(std::string)) {
        add_op(std::move(name),
               [fn](Component& c, const std::string& a) { (static_cast<Owner&>(c).*fn)(a); });
    }
    void op(std::string name, void (Owner::*fn)(const std::string&)) {
        add_op(std::move(name),
               [fn](Component& c, const std::string& a) { (static_cast<Owner&>(c).*fn)(a); });
    }
    void op(std::string name, void (Owner::*fn)(int)) {
        add_op(std::move(name), [fn](Component& c, const std::string& a) {
            (static_cast<Owner&>(c).*fn)(static_cast<int>(std::strtol(a.c_str(), nullptr, 10)));
        });
    }
    void op(std::string name, void (Owner::*fn)(float)) {
        add_op(std::move(name), [fn](Component& c, const std::string& a) {
            (static_cast<Owner&>(c).*fn)(std::strtof(a.c_str(), nullptr));
        });
    }
    void op(std::string name, void (Owner::*fn)(bool)) {
        add_op(std::move(name), [fn](Component& c, const std::string& a) {
            (static_cast<Owner&>(c).*fn)(a == "true" || a == "1" || a == "True");
        });
    }
    void op(std::string name, Operation fn) { add_op(std::move(name), std::move(fn)); }

private:
    // A field added again (registration that runs twice) replaces the first, keeping its place.
    FieldBuilder push(FieldInfo f) {
        for (auto& existing : fields_)
            if (existing.name == f.name) {
                existing = std::move(f);
                return FieldBuilder(existing);
            }
        fields_.push_back(std::move(f));
        return FieldBuilder(fields_.back());
    }
    void add_op(std::string name, Operation fn) {
        if (ops_) (*ops_)[std::move(name)] = std::move(fn);
    }
    std::vector<FieldInfo>& fields_;
    std::map<std::string, Operation, std::less<>>* ops_;
};

// Process-wide table of component classes. Metadata only: it holds no game state.
class Registry {
public:
    static Registry& instance();

    // T needs a default constructor and `static void reflect(Reflector<T>&)`. Adding twice is a no-op.
    // A class with class-wide state has `static void reset_class_state()`, which adding registers as
    // one of the fresh process's resets (reset_all_class_state), so no list elsewhere names it.
    template <class T>
    TypeInfo& add(std::string name) {
        if (auto* existing = find(typeid(T))) return *existing;
        report_if_taken(name);
        if constexpr (requires { T::reset_class_state(); })
            on_class_state_reset("class " + name, [] { T::reset_class_state(); });
        TypeInfo info;
        info.name = std::move(name);
        info.type = typeid(T);
        info.create = [] { return std::make_unique<T>(); };
        info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.self_const = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        Reflector<T> r(info.fields, &info.operations);
        T::reflect(r);
        return insert(std::move(info));
    }

    // Adds a content rule to the registered class T; a rule added again under the same name replaces
    // the first, so registration may run more than once. An error line when T is not registered yet.
    template <class T, class Rule>
    void add_content_rule(std::string name, Rule rule) {
        TypeInfo* t = find(typeid(T));
        if (!t) {
            report_unregistered_rule(name);
            return;
        }
        ContentRule typed = [rule = std::move(rule)](const Component& c, ContentCheck& check) {
            rule(static_cast<const T&>(c), check);
        };
        for (auto& r : t->content_rules)
            if (r.name == name) {
                r.rule = std::move(typed);
                return;
            }
        t->content_rules.push_back({std::move(name), std::move(typed)});
    }

    const TypeInfo* find(std::string_view name) const;
    TypeInfo* find(std::type_index type);
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* find_for(const Component& c) const { return find(typeid(c)); }
    std::vector<std::string> names() const;

    // Calls a named operation; false (with `error` set) when the class or operation is unknown.
    bool call(Component& c, std::string_view operation, const std::string& argument,
              std::string* error) const;

private:
    TypeInfo& insert(TypeInfo info);
    // Two classes under one name would make scene files ambiguous.
    void report_if_taken(const std::string& name) const;
    void report_unregistered_rule(const std::string& rule) const;
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace lk
