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
#include <array>
#include <cstdlib>
#include <cstring>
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
    // Records only: the element's fields.
    std::vector<FieldInfo> element_fields;

    // obj is the owning object: the component itself, or a record of a Records field.
    void set(void* obj, const FieldValue& v) const {
        if (set_) set_(*this, obj, v);
    }
    FieldValue get(const void* obj) const { return get_ ? get_(*this, obj) : FieldValue{}; }
    bool readable() const { return get_ != nullptr; }  // records have no value of their own
    // Records only: access to the elements.
    bool has_elements() const { return size_ && resize_ && element_ && element_const_; }
    std::size_t size(const void* obj) const { return size_(*this, obj); }
    void resize(void* obj, std::size_t n) const { resize_(*this, obj, n); }
    void* element(void* obj, std::size_t i) const { return element_(*this, obj, i); }
    const void* element_const(const void* obj, std::size_t i) const { return element_const_(*this, obj, i); }

    // How the field is reached: its member pointer kept as bytes, and plain functions made once per
    // member type (a std::function per field costs the web program a class, its table and its name).
    template <class Owner, class M>
    void keep(M Owner::*m) {
        static_assert(sizeof m <= sizeof(member));
        std::memcpy(member.data(), &m, sizeof m);
    }
    template <class Owner, class M>
    M Owner::*kept() const {
        M Owner::*m;
        std::memcpy(&m, member.data(), sizeof m);
        return m;
    }
    std::array<unsigned char, 2 * sizeof(void*)> member{};
    void (*set_)(const FieldInfo&, void* obj, const FieldValue&) = nullptr;
    FieldValue (*get_)(const FieldInfo&, const void* obj) = nullptr;
    std::size_t (*size_)(const FieldInfo&, const void* obj) = nullptr;
    void (*resize_)(const FieldInfo&, void* obj, std::size_t n) = nullptr;
    void* (*element_)(const FieldInfo&, void* obj, std::size_t i) = nullptr;
    const void* (*element_const_)(const FieldInfo&, const void* obj, std::size_t i) = nullptr;
};

// A named operation: a member function kept as bytes and the plain function, made once per signature,
// that calls it with the argument converted (as fields keep theirs, for the web program's size).
struct Operation {
    void operator()(Component& c, const std::string& argument) const {
        if (call) call(*this, c, argument);
    }
    template <class F>
    static Operation of(F fn, void (*call)(const Operation&, Component&, const std::string&),
                        const char* label = nullptr) {
        static_assert(sizeof fn <= sizeof(Operation::member));
        Operation op;
        std::memcpy(op.member.data(), &fn, sizeof fn);
        op.call = call;
        op.label = label;
        return op;
    }
    template <class F>
    F kept() const {
        F fn;
        std::memcpy(&fn, member.data(), sizeof fn);
        return fn;
    }
    std::array<unsigned char, 2 * sizeof(void*)> member{};
    const char* label = nullptr;  // what the operation's own warnings call it
    void (*call)(const Operation&, Component&, const std::string&) = nullptr;
};
// A content rule of one class, run by `latchkey check` on every component of that class in a loaded
// scene (platform/scene/content_check.h).
struct ContentRule {
    void operator()(const Component& c, ContentCheck& check) const {
        if (run) run(*this, c, check);
    }
    void (*rule)() = nullptr;  // the class's own rule, a void (*)(const T&, ContentCheck&)
    void (*run)(const ContentRule&, const Component&, ContentCheck&) = nullptr;
};
struct NamedContentRule {
    std::string name;
    ContentRule rule;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr;
    void* (*self)(Component*) = nullptr;  // Component* -> most derived object as void*
    const void* (*self_const)(const Component*) = nullptr;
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
        FieldInfo f = named(std::move(name), member);
        f.kind = detail::FieldTraits<M>::kind;
        f.set_ = &set_value<M>;
        f.get_ = &get_value<M>;
        return push(std::move(f));
    }

    // A reference to a node, or to a component (found by its class on the referenced node).
    template <class T>
    FieldBuilder field(std::string name, Ref<T> Owner::*member) {
        FieldInfo f = named(std::move(name), member);
        if constexpr (std::is_same_v<T, Node>) {
            f.kind = FieldKind::NodeRef;
        } else {
            f.kind = FieldKind::ComponentRef;
            f.ref_type = typeid(T);
        }
        f.set_ = &set_ref<T>;
        f.get_ = &get_ref<T>;
        return push(std::move(f));
    }

    template <class T>
    FieldBuilder field(std::string name, std::vector<Ref<T>> Owner::*member) {
        FieldInfo f = named(std::move(name), member);
        if constexpr (std::is_same_v<T, Node>) {
            f.kind = FieldKind::NodeList;
        } else {
            f.kind = FieldKind::ComponentList;
            f.ref_type = typeid(T);
        }
        f.set_ = &set_refs<T>;
        f.get_ = &get_refs<T>;
        return push(std::move(f));
    }

    // A list of records; `describe` registers the record's own fields on a Reflector<E>.
    template <class E, class Describe>
    FieldBuilder records(std::string name, std::vector<E> Owner::*member, Describe describe) {
        FieldInfo f = named(std::move(name), member);
        f.kind = FieldKind::Records;
        Reflector<E> inner(f.element_fields, nullptr);
        describe(inner);
        f.size_ = &records_size<E>;
        f.resize_ = &records_resize<E>;
        f.element_ = &records_element<E>;
        f.element_const_ = &records_element_const<E>;
        return push(std::move(f));
    }

    // Named operations: no argument, or one argument given as text and converted.
    void op(std::string name, void (Owner::*fn)()) {
        add_op(std::move(name), Operation::of(fn, &call_plain));
    }
    void op(std::string name, void (Owner::*fn)(std::string)) { with<std::string>(std::move(name), fn); }
    void op(std::string name, void (Owner::*fn)(const std::string&)) {
        with<const std::string&>(std::move(name), fn);
    }
    void op(std::string name, void (Owner::*fn)(int)) { with<int>(std::move(name), fn); }
    void op(std::string name, void (Owner::*fn)(float)) { with<float>(std::move(name), fn); }
    void op(std::string name, void (Owner::*fn)(bool)) { with<bool>(std::move(name), fn); }
    void op(std::string name, Operation fn) { add_op(std::move(name), fn); }

private:
    static void call_plain(const Operation& op, Component& c, const std::string&) {
        (static_cast<Owner&>(c).*op.kept<void (Owner::*)()>())();
    }
    template <class Arg>
    void with(std::string name, void (Owner::*fn)(Arg)) {
        add_op(std::move(name), Operation::of(fn, &call_with<Arg>));
    }
    template <class Arg>
    static void call_with(const Operation& op, Component& c, const std::string& a) {
        auto fn = op.kept<void (Owner::*)(Arg)>();
        using A = std::remove_cvref_t<Arg>;
        if constexpr (std::is_same_v<A, std::string>)
            (static_cast<Owner&>(c).*fn)(a);
        else if constexpr (std::is_same_v<A, int>)
            (static_cast<Owner&>(c).*fn)(static_cast<int>(std::strtol(a.c_str(), nullptr, 10)));
        else if constexpr (std::is_same_v<A, float>)
            (static_cast<Owner&>(c).*fn)(std::strtof(a.c_str(), nullptr));
        else
            (static_cast<Owner&>(c).*fn)(a == "true" || a == "1" || a == "True");
    }
    template <class M>
    static FieldInfo named(std::string name, M Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.template keep<Owner, M>(member);
        return f;
    }
    template <class M>
    static M& at(const FieldInfo& f, void* o) {
        return static_cast<Owner*>(o)->*f.template kept<Owner, M>();
    }
    template <class M>
    static const M& at(const FieldInfo& f, const void* o) {
        return static_cast<const Owner*>(o)->*f.template kept<Owner, M>();
    }
    template <class M>
    static void set_value(const FieldInfo& f, void* o, const FieldValue& v) {
        if (auto* p = std::get_if<M>(&v)) at<M>(f, o) = *p;
    }
    template <class M>
    static FieldValue get_value(const FieldInfo& f, const void* o) {
        return at<M>(f, o);
    }
    template <class T>
    static void set_ref(const FieldInfo& f, void* o, const FieldValue& v) {
        if constexpr (std::is_same_v<T, Node>) {
            if (auto* p = std::get_if<Node*>(&v)) at<Ref<T>>(f, o) = *p;
        } else {
            if (auto* p = std::get_if<Component*>(&v)) at<Ref<T>>(f, o) = dynamic_cast<T*>(*p);
        }
    }
    template <class T>
    static FieldValue get_ref(const FieldInfo& f, const void* o) {
        if constexpr (std::is_same_v<T, Node>)
            return at<Ref<T>>(f, o).get();
        else
            return static_cast<Component*>(at<Ref<T>>(f, o).get());
    }
    template <class T>
    static void set_refs(const FieldInfo& f, void* o, const FieldValue& v) {
        auto& dst = at<std::vector<Ref<T>>>(f, o);
        if constexpr (std::is_same_v<T, Node>) {
            if (auto* p = std::get_if<std::vector<Node*>>(&v)) dst.assign(p->begin(), p->end());
        } else {
            if (auto* p = std::get_if<std::vector<Component*>>(&v)) {
                dst.clear();
                for (auto* c : *p)
                    dst.emplace_back(dynamic_cast<T*>(c));
            }
        }
    }
    template <class T>
    static FieldValue get_refs(const FieldInfo& f, const void* o) {
        using Item = std::conditional_t<std::is_same_v<T, Node>, Node*, Component*>;
        std::vector<Item> out;
        for (auto& r : at<std::vector<Ref<T>>>(f, o))
            out.push_back(static_cast<Item>(r.get()));
        return out;
    }
    template <class E>
    static std::size_t records_size(const FieldInfo& f, const void* o) {
        return at<std::vector<E>>(f, o).size();
    }
    template <class E>
    static void records_resize(const FieldInfo& f, void* o, std::size_t n) {
        at<std::vector<E>>(f, o).resize(n);
    }
    template <class E>
    static void* records_element(const FieldInfo& f, void* o, std::size_t i) {
        return &at<std::vector<E>>(f, o)[i];
    }
    template <class E>
    static const void* records_element_const(const FieldInfo& f, const void* o, std::size_t i) {
        return &at<std::vector<E>>(f, o)[i];
    }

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
        if (ops_) (*ops_)[std::move(name)] = fn;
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
        info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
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
        void (*own)(const T&, ContentCheck&) = rule;  // a plain function or a lambda without captures
        ContentRule typed;
        typed.rule = reinterpret_cast<void (*)()>(own);
        typed.run = [](const ContentRule& r, const Component& c, ContentCheck& check) {
            reinterpret_cast<void (*)(const T&, ContentCheck&)>(r.rule)(static_cast<const T&>(c), check);
        };
        for (auto& r : t->content_rules)
            if (r.name == name) {
                r.rule = typed;
                return;
            }
        t->content_rules.push_back({std::move(name), typed});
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
