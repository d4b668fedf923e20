#pragma once
// Registers an enumeration member as an integer scene field (the reflector knows plain types only).
#include <string>

#include "platform/core/registry.h"

namespace items {

template <class Owner, class E>
void add_enum_field(lk::TypeInfo& info, const std::string& name, E Owner::*member, int lo, int hi) {
    if (info.field(name)) return;  // registration may run more than once
    lk::FieldInfo f;
    f.name = name;
    f.kind = lk::FieldKind::Int;
    f.range = std::make_pair(lo, hi);
    f.set = [member, lo, hi](void* o, const lk::FieldValue& v) {
        if (auto* p = std::get_if<int>(&v); p && *p >= lo && *p <= hi)
            static_cast<Owner*>(o)->*member = E(*p);
    };
    f.get = [member](const void* o) -> lk::FieldValue {
        return static_cast<int>(static_cast<const Owner*>(o)->*member);
    };
    info.fields.push_back(std::move(f));
}

}  // namespace items
