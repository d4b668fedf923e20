#pragma once
// Registers an enumeration member as an integer scene field (the reflector knows plain types only).
#include <string>

#include "platform/core/registry.h"

namespace items {

template <class Owner, class E>
void set_enum(const lk::FieldInfo& f, void* o, const lk::FieldValue& v) {
    if (auto* p = std::get_if<int>(&v); p && f.range && *p >= f.range->first && *p <= f.range->second)
        static_cast<Owner*>(o)->*f.kept<Owner, E>() = E(*p);
}

template <class Owner, class E>
lk::FieldValue get_enum(const lk::FieldInfo& f, const void* o) {
    return static_cast<int>(static_cast<const Owner*>(o)->*f.kept<Owner, E>());
}

template <class Owner, class E>
void add_enum_field(lk::TypeInfo& info, const std::string& name, E Owner::*member, int lo, int hi) {
    if (info.field(name)) return;  // registration may run more than once
    lk::FieldInfo f;
    f.name = name;
    f.kind = lk::FieldKind::Int;
    f.range = std::make_pair(lo, hi);
    f.keep(member);
    f.set_ = &set_enum<Owner, E>;
    f.get_ = &get_enum<Owner, E>;
    info.fields.push_back(std::move(f));
}

}  // namespace items
