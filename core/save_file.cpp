/*
 * Turns the save record into a .NET binary object stream and back. Both directions walk the
 * members through SaveRecord::for_each_member, so that table fixes the names, the order and the
 * count. Writing picks a Codec by member type and reading picks a read_member overload, so a new
 * kind of member needs both. Flag arrays and the inventory list are objects of their own, linked
 * by id, while bools and integers sit inside the record. Reading checks the whole structure before
 * it hands anything to the caller.
 */
#include "core/save_file.h"

#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/binary_graph.h"
#include "core/byte_io.h"

namespace save_file {
namespace {

using namespace binary_graph;

constexpr std::string_view kArrayList = "System.Collections.ArrayList";

// ---------------------------------------------------------------- writing

template <int N>
void write_bool_array(ByteWriter& w, std::int32_t id, const FlagArray<N>& a) {
    w.u8(kArraySinglePrimitive);
    w.i32(id);
    w.i32(N);
    w.u8(kBoolean);
    for (bool b : a.raw())
        w.u8(b ? 1 : 0);
}

// Picks the shortest record for a run of nulls: 1 takes one byte, 12 takes two, and 300 takes five
// because its count no longer fits in a byte. A count of zero or less writes nothing.
void write_nulls(ByteWriter& w, std::int32_t n) {
    if (n <= 0) return;
    if (n == 1) {
        w.u8(kObjectNull);
    } else if (n <= 255) {
        w.u8(kObjectNullMultiple256);
        w.u8(static_cast<std::uint8_t>(n));
    } else {
        w.u8(kObjectNullMultiple);
        w.i32(n);
    }
}

// How each kind of member is written: its binary type, the type's extra information, and either an
// inline value or an object of its own that the record refers to by id.
template <class T>
struct Codec;

// A flag array needs no further object, so its writer leaves the id counter unnamed and untouched.
template <int N>
struct Codec<FlagArray<N>> {
    static constexpr bool kInline = false;
    static constexpr std::uint8_t kType = kBtPrimitiveArray;
    static void type_info(ByteWriter& w) { w.u8(kBoolean); }
    static void object(ByteWriter& w, std::int32_t id, std::int32_t&, const FlagArray<N>& a) {
        write_bool_array(w, id, a);
    }
};

template <>
struct Codec<IntArrayList> {
    static constexpr bool kInline = false;
    static constexpr std::uint8_t kType = kBtSystemClass;
    static void type_info(ByteWriter& w) { w.text(kArrayList); }
    // Writes two objects: the list under the id the record already refers to, and its storage
    // under a fresh id drawn from next_id. Advancing the shared counter keeps a later list from
    // using the same id.
    static void object(ByteWriter& w, std::int32_t id, std::int32_t& next_id, const IntArrayList& l) {
        std::int32_t items_id = next_id++;
        w.u8(kSystemClassWithMembersAndTypes);
        w.i32(id);
        w.text(kArrayList);
        w.i32(3);
        w.text("_items");
        w.text("_size");
        w.text("_version");
        // The three type bytes come first, followed by the extra information of just those types
        // that have some. The object array has none, so two kInt32 bytes follow for _size and
        // _version.
        w.u8(kBtObjectArray);
        w.u8(kBtPrimitive);
        w.u8(kBtPrimitive);
        w.u8(kInt32);
        w.u8(kInt32);
        w.u8(kMemberReference);
        w.i32(items_id);
        w.i32(l.size());
        w.i32(l.version());

        w.u8(kArraySingleObject);
        w.i32(items_id);
        // The storage is declared at full capacity, so the unused slots must be filled. With 5
        // items and a capacity of 8, five typed integers are followed by a run of 3 nulls.
        w.i32(l.capacity());
        for (std::int32_t v : l) {
            w.u8(kMemberPrimitiveTyped);
            w.u8(kInt32);
            w.i32(v);
        }
        write_nulls(w, l.capacity() - l.size());
    }
};

template <>
struct Codec<bool> {
    static constexpr bool kInline = true;
    static constexpr std::uint8_t kType = kBtPrimitive;
    static void type_info(ByteWriter& w) { w.u8(kBoolean); }
    static void value(ByteWriter& w, bool v) { w.u8(v ? 1 : 0); }
};

template <>
struct Codec<std::int32_t> {
    static constexpr bool kInline = true;
    static constexpr std::uint8_t kType = kBtPrimitive;
    static void type_info(ByteWriter& w) { w.u8(kInt32); }
    static void value(ByteWriter& w, std::int32_t v) { w.i32(v); }
};

// The visitor sees members as const references, and stripping those qualifiers is what lets the
// Codec specialisations match.
template <class M>
using CodecOf = Codec<std::remove_cvref_t<M>>;

}  // namespace

// Walks the members five times, since the format wants all names, then all types, then all type
// information, then all values, then the separate objects. The passes must see the members in the
// same order, or a value would be read under another member's type.
std::string encode(const Global::SaveData& d) {
    ByteWriter w;
    w.u8(kHeader);
    w.i32(1);
    w.i32(-1);
    w.i32(1);
    w.i32(0);

    w.u8(kLibrary);
    w.i32(2);
    w.text(kLibraryName);

    // The record (id 1) with its member list, then each member's type and the type's information.
    w.u8(kClassWithMembersAndTypes);
    w.i32(1);
    w.text(kClassName);
    w.i32(static_cast<std::int32_t>(SaveRecord::member_count()));
    SaveRecord::for_each_member(d, [&](std::string_view name, const auto&) { w.text(name); });
    SaveRecord::for_each_member(d,
                                [&](std::string_view, const auto& m) { w.u8(CodecOf<decltype(m)>::kType); });
    SaveRecord::for_each_member(d,
                                [&](std::string_view, const auto& m) { CodecOf<decltype(m)>::type_info(w); });
    // Ties the record to the library declared above under id 2.
    w.i32(2);

    // Values in member order: plain values inline, the others as references to objects 3, 4, ...
    std::int32_t next_id = 3;
    SaveRecord::for_each_member(d, [&](std::string_view, const auto& m) {
        using C = CodecOf<decltype(m)>;
        if constexpr (C::kInline) {
            C::value(w, m);
        } else {
            w.u8(kMemberReference);
            w.i32(next_id++);
        }
    });
    // Then those objects in the same order; ids past the members' go to objects of their own.
    std::int32_t object_id = 3;
    SaveRecord::for_each_member(d, [&](std::string_view, const auto& m) {
        using C = CodecOf<decltype(m)>;
        if constexpr (!C::kInline) C::object(w, object_id++, next_id, m);
    });

    w.u8(kMessageEnd);
    return w.bytes();
}

namespace {

const Value* member(const ClassObject& c, std::size_t i) {
    return i < c.values.size() ? &c.values[i] : nullptr;
}

// Accepts only a reference to a boolean array of exactly N entries. A bad byte stops it part way
// with the earlier flags already set, which is why decode reads into a record of its own.
template <int N>
bool read_flags(const GraphReader& g, const Value& v, FlagArray<N>& out, std::string& error,
                const char* name) {
    const Object* o = v.kind == Value::reference ? g.object(v.ref) : nullptr;
    auto* a = o ? std::get_if<PrimitiveArray>(o) : nullptr;
    if (!a || a->type != kBoolean) {
        error = std::string(name) + " is not a boolean array";
        return false;
    }
    if (a->items.size() != static_cast<std::size_t>(N)) {
        error = std::string(name) + " holds " + std::to_string(a->items.size()) + " entries, not " +
                std::to_string(N);
        return false;
    }
    for (int i = 0; i < N; ++i) {
        std::int64_t b = a->items[static_cast<std::size_t>(i)];
        if (b != 0 && b != 1) {
            error = std::string(name) + " holds a byte that is not a boolean";
            return false;
        }
        out.set(i, b == 1);
    }
    return true;
}

// The number must be exactly 0 or 1, and out is left alone on failure.
bool read_bool(const Value& v, bool& out) {
    if (v.kind != Value::primitive || v.type != kBoolean || (v.number != 0 && v.number != 1)) return false;
    out = v.number == 1;
    return true;
}

bool read_int(const Value& v, std::int32_t& out) {
    if (v.kind != Value::primitive || v.type != kInt32) return false;
    out = static_cast<std::int32_t>(v.number);
    return true;
}

// Rebuilds the list from its three members, checking the sizes before any entry is read. Nothing
// reaches out until the whole list has been accepted.
bool read_list(const GraphReader& g, const Value& v, IntArrayList& out, std::string& error) {
    const Object* o = v.kind == Value::reference ? g.object(v.ref) : nullptr;
    auto* list = o ? std::get_if<ClassObject>(o) : nullptr;
    // The names are compared in order as well, because the values are then taken by position: 0
    // for the storage, 1 for the size, 2 for the change counter.
    if (!list || list->name != kArrayList ||
        list->members != std::vector<std::string>{"_items", "_size", "_version"}) {
        error = "inv_arr is not a list";
        return false;
    }
    std::int32_t size = 0, version = 0;
    if (!read_int(list->values[1], size) || !read_int(list->values[2], version)) {
        error = "inv_arr has a bad size or change counter";
        return false;
    }
    const Value& items_ref = list->values[0];
    // Null storage leaves this empty, and then a size of 0 is the only one that passes the checks
    // below.
    std::vector<Value> slots;
    if (items_ref.kind == Value::reference) {
        const Object* io = g.object(items_ref.ref);
        auto* arr = io ? std::get_if<ObjectArray>(io) : nullptr;
        if (!arr) {
            error = "inv_arr's storage is not an object array";
            return false;
        }
        slots = arr->items;
    } else if (items_ref.kind != Value::null) {
        error = "inv_arr's storage is not an object array";
        return false;
    }
    if (slots.size() > static_cast<std::size_t>(kMaxInventoryEntries) || size > kMaxInventoryEntries) {
        error = "inv_arr holds more entries than a game can";
        return false;
    }
    // A size of 5 fits 8 slots and a size of 9 does not. Slots past the size are spare room, and
    // their contents are not looked at.
    if (size < 0 || static_cast<std::size_t>(size) > slots.size()) {
        error = "inv_arr's size does not fit its storage";
        return false;
    }
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < size; ++i) {
        std::int32_t item = 0;
        if (!read_int(slots[static_cast<std::size_t>(i)], item)) {
            error = "inv_arr holds an entry that is not an integer";
            return false;
        }
        if (!Flags315::in_range(item)) {
            error = "inv_arr holds item " + std::to_string(item) + ", outside 0..314";
            return false;
        }
        values.push_back(item);
    }
    IntArrayList l;
    // The slot count goes in as well as the values, because encode writes the spare slots from the
    // list's capacity.
    if (!l.restore(std::move(values), static_cast<int>(slots.size()), version)) {
        error = "inv_arr has a bad change counter";
        return false;
    }
    out = std::move(l);
    return true;
}

// The overloads let the visitor in decode make one call for every member, with the member's type
// choosing the reader.
template <int N>
bool read_member(const GraphReader& g, const Value& v, FlagArray<N>& out, std::string_view name,
                 std::string& error) {
    return read_flags(g, v, out, error, std::string(name).c_str());
}
bool read_member(const GraphReader& g, const Value& v, IntArrayList& out, std::string_view,
                 std::string& error) {
    return read_list(g, v, out, error);
}
bool read_member(const GraphReader&, const Value& v, bool& out, std::string_view, std::string& error) {
    if (read_bool(v, out)) return true;
    error = "a value member has the wrong type";
    return false;
}
bool read_member(const GraphReader&, const Value& v, std::int32_t& out, std::string_view,
                 std::string& error) {
    if (read_int(v, out)) return true;
    error = "a value member has the wrong type";
    return false;
}

}  // namespace

// Checks from the outside in: file size, object graph, class name, member count, member names and
// then the values. On failure error holds the reason and out keeps what it had.
bool decode(std::string_view bytes, Global::SaveData& out, std::string& error) {
    error.clear();
    if (bytes.size() > kMaxFileBytes) {
        error = "the file is larger than a save file can be";
        return false;
    }
    GraphReader g(bytes);
    if (!g.read(error)) return false;
    const Object* ro = g.object(g.root());
    auto* root = ro ? std::get_if<ClassObject>(ro) : nullptr;
    if (!root || root->name != kClassName) {
        error = "the stream does not hold a " + std::string(kClassName) + " record";
        return false;
    }
    // The count has to be checked first, because the name comparison below indexes the file's
    // members without a bounds test.
    if (root->members.size() != SaveRecord::member_count()) {
        error = "the record has " + std::to_string(root->members.size()) + " members, not " +
                std::to_string(SaveRecord::member_count());
        return false;
    }
    Global::SaveData d;
    std::size_t i = 0;
    bool names_ok = true;
    // The visit runs on after a mismatch, so the flag keeps the first message from being
    // overwritten. Positions in messages count from 1.
    SaveRecord::for_each_member(d, [&](std::string_view name, auto&) {
        if (names_ok && root->members[i] != name) {
            error =
                "member " + std::to_string(i + 1) + " is " + root->members[i] + ", not " + std::string(name);
            names_ok = false;
        }
        ++i;
    });
    if (!names_ok) return false;
    // Every member in file order; the first one the game cannot use stops the read.
    i = 0;
    bool ok = true;
    SaveRecord::for_each_member(d, [&](std::string_view name, auto& m) {
        const Value* v = member(*root, i++);
        if (!ok) return;
        ok = read_member(g, *v, m, name, error);
    });
    if (!ok) return false;
    // Reached only when every member was read, so the caller never sees a half-filled record.
    out = std::move(d);
    return true;
}

}  // namespace save_file
