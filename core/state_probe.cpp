/*
 * Turns game state into text along two routes that share the text() overloads. global_field
 * answers one name: it searches the class-wide member tables first, then the title's flag, then
 * the registered fields of the scene's Global. global_state_groups walks the same class-wide state
 * whole and writes one block per group. Both read the state through const references, so probing
 * does not assign to it. A new member in a table is picked up by both without a change here,
 * provided its type has a text.
 */
#include "core/state_probe.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "core/global.h"
#include "core/member_kinds.h"
#include "core/title.h"
#include "platform/core/number_text.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {

std::string float_text(float v) {
    return lk::number_text(v);
}

// Every member type a group may hold has a text here; a new type fails to compile until it has one.
template <class T>
std::string text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
        return std::to_string(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return float_text(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<T, lk::Vec2>) {
        return float_text(v.x) + "," + float_text(v.y);
    } else if constexpr (std::is_same_v<T, lk::Vec3>) {
        return float_text(v.x) + "," + float_text(v.y) + "," + float_text(v.z);
    } else if constexpr (std::is_same_v<T, lk::Color>) {
        return float_text(v.r) + "," + float_text(v.g) + "," + float_text(v.b) + "," + float_text(v.a);
    } else if constexpr (std::is_pointer_v<T>) {
        if (!v) return "none";
        // A component is named by the node it sits on; any other pointer type must offer path()
        // itself. The choice is made at compile time, so neither branch has to compile for the
        // other kind.
        if constexpr (std::is_base_of_v<lk::Component, std::remove_cv_t<std::remove_pointer_t<T>>>)
            return v->node().path();
        else
            return v->path();
    } else if constexpr (member_kind::ref<T>) {
        // Unwraps to a raw pointer and goes through the pointer branch, so an unset reference
        // reads "none" too.
        return text(v.get());
    } else if constexpr (member_kind::optional<T>) {
        return v ? text(*v) : std::string("none");
    } else if constexpr (member_kind::sequence<T>) {
        // Entries joined by commas; an entry that is itself a list is bracketed.
        std::string out;
        // A flag, not a test for empty output, decides on the comma: the list {"", "a"} must give
        // ",a", and out is still empty after its first entry.
        bool first = true;
        for (const auto& e : v) {
            // A list of flags may hand out proxies for its entries.
            using E = std::conditional_t<std::is_same_v<T, std::vector<bool>>, bool,
                                         std::remove_cvref_t<decltype(e)>>;
            // Binding to const E& turns a proxy into a real bool that lives as long as the
            // reference, so text() takes its bool branch.
            const E& entry = e;
            if (!first) out += ",";
            first = false;
            // For example {{1,2},{3}} becomes "[1,2],[3]"; without brackets it would read the same
            // as {{1},{2,3}}.
            out += member_kind::sequence<E> ? "[" + text(entry) + "]" : text(entry);
        }
        return out;
    } else {
        // The condition depends on T so that it fails only when this branch is really
        // instantiated, not whenever the template is parsed.
        static_assert(sizeof(T) == 0, "the probe has no text for this member type");
    }
}

// A flag array's whole is 315 flags, of no use to a replay: it answers by index only.
template <class T>
std::optional<std::string> whole(const T& m) {
    // Nothing here makes class_wide_field return nothing, even though the name is in the table.
    if constexpr (member_kind::flags<T>)
        return std::nullopt;
    else
        return text(m);
}

// The index is never negative, since indexed() admits digits only; a list therefore needs just the
// upper check. With six entries, [5] gives the last one and [6] gives "none". A member that is
// neither flags nor a list has no entries and answers nothing.
template <class T>
std::optional<std::string> entry(const T& m, long long i) {
    if constexpr (member_kind::flags<T>) {
        return text(m[i]);
    } else if constexpr (member_kind::sequence<T>) {
        if (i >= static_cast<long long>(m.size())) return std::string("none");
        return text(*(m.begin() + static_cast<std::ptrdiff_t>(i)));
    } else {
        return std::nullopt;
    }
}

// "obj_arr[12]" -> ("obj_arr", 12); nothing when the field has no index.
std::optional<std::pair<std::string, long long>> indexed(const std::string& field) {
    auto open = field.find('[');
    // The last test demands at least one character between the brackets: "a[]" has open = 1 and
    // size 3, and 3 > 2 refuses it. An empty field stops at the npos test, before back() is called
    // on it.
    if (open == std::string::npos || field.back() != ']' || open + 2 > field.size() - 1) return std::nullopt;
    // For "obj_arr[12]", open is 7 and the size 11, so this takes 2 characters from position 8.
    std::string digits = field.substr(open + 1, field.size() - open - 2);
    // At most nine digits keeps stoll from throwing on overflow. The digit test also refuses
    // signs, spaces and a second index, as in "a[1][2]".
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::make_pair(field.substr(0, open), std::stoll(digits));
}

std::optional<std::string> class_wide_field(const std::string& field) {
    auto ix = indexed(field);
    // The view points into ix or field, so both must outlive the walk below.
    std::string_view name = ix ? std::string_view(ix->first) : std::string_view(field);
    std::optional<std::string> out;
    bool found = false;
    // The walk cannot be stopped early, so `found` makes the remaining members no-ops and the
    // first match wins. The lambda is compiled for every member, which is why whole() and entry()
    // must accept all their types and return the same optional.
    GlobalState::for_each_member(std::as_const(Global::state_), [&](std::string_view n, const auto& m) {
        if (found || n != name) return;
        found = true;
        out = ix ? entry(m, ix->second) : whole(m);
    });
    return out;
}

// A field of the scene's Global, read through its registration.
std::optional<std::string> instance_field(lk::World& world, const std::string& field) {
    const Global* g = Global::find(world);
    const lk::TypeInfo* type = lk::Registry::instance().find(typeid(Global));
    // A world without a Global, or an unregistered type, ends as a null f and so as no answer.
    const lk::FieldInfo* f = g && type ? type->field(field) : nullptr;
    if (!f || !f->readable()) return std::nullopt;
    // The field arrives as a variant, so each type it can hold needs a branch in text().
    return std::visit([](const auto& v) { return text(v); }, f->get(static_cast<const void*>(g)));
}

}  // namespace

namespace {
// The groups' names, in the order of GlobalState::for_each_group.
constexpr const char* kGroups[] = {"saved", "navigation", "screen", "purse", "sound", "ads", "pending"};
}  // namespace

std::vector<std::pair<std::string, std::string>> global_state_groups() {
    std::vector<std::pair<std::string, std::string>> out;
    GlobalState::for_each_group(std::as_const(Global::state_), [&](const auto& group) {
        std::string t;
        // for_each_member is a static of the group's own type, which is recovered here from the
        // lambda's parameter.
        std::remove_cvref_t<decltype(group)>::for_each_member(group,
                                                              [&](std::string_view name, const auto& m) {
                                                                  using T = std::remove_cvref_t<decltype(m)>;
                                                                  t.append(name);
                                                                  t += '=';
                                                                  if constexpr (member_kind::flags<T>) {
                                                                      // One digit per flag in index order, so a changed
                                                                      // flag shows at its own position in the line.
                                                                      for (int i = 0; i < T::length; ++i)
                                                                          t += m[i] ? '1' : '0';
                                                                  } else {
                                                                      t += text(m);
                                                                  }
                                                                  t += '\n';
                                                              });
        // The count of groups already stored is this group's position, which picks its name.
        // kGroups must therefore follow the group order; an eighth group would be called "group7"
        // until it is given a name.
        const std::size_t k = out.size();
        out.emplace_back(k < std::size(kGroups) ? kGroups[k] : "group" + std::to_string(k), std::move(t));
    });
    return out;
}

std::optional<std::string> global_field(lk::World& world, const std::string& field) {
    if (auto v = class_wide_field(field)) return v;
    // Only class-wide members take an index, so an indexed name stops here and is not tried as a
    // registered field.
    if (indexed(field)) return std::nullopt;
    if (field == "Title.alert_display") return text(Title::alert_display);
    return instance_field(world, field);
}
