#include "core/save_file.h"

#include <array>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "core/byte_io.h"

namespace save_file {
namespace {

// Record types.
enum : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
};
// Binary type codes.
enum : std::uint8_t {
    kBtPrimitive = 0,
    kBtString = 1,
    kBtObject = 2,
    kBtSystemClass = 3,
    kBtClass = 4,
    kBtObjectArray = 5,
    kBtStringArray = 6,
    kBtPrimitiveArray = 7,
};
// Primitive type codes used by the record.
constexpr std::uint8_t kBoolean = 1;
constexpr std::uint8_t kInt32 = 8;

constexpr std::array<const char*, 16> kMembers = {
    "hit_arr",        "obj_eff_arr1",    "obj_arr",        "seen_arr",      "code_arr",      "door_arr",
    "book_arr",       "inv_arr",         "resume",         "adfree",        "vip_purchased", "Coins",
    "progress_count", "video_activated", "area_activated", "book_activated"};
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

}  // namespace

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

    w.u8(kClassWithMembersAndTypes);
    w.i32(1);
    w.text(kClassName);
    w.i32(static_cast<std::int32_t>(kMembers.size()));
    for (const char* m : kMembers)
        w.text(m);
    for (int i = 0; i < 7; ++i)
        w.u8(kBtPrimitiveArray);
    w.u8(kBtSystemClass);
    for (int i = 0; i < 8; ++i)
        w.u8(kBtPrimitive);
    for (int i = 0; i < 7; ++i)
        w.u8(kBoolean);
    w.text(kArrayList);
    for (std::uint8_t t : {kBoolean, kBoolean, kBoolean, kInt32, kInt32, kBoolean, kBoolean, kBoolean})
        w.u8(t);
    w.i32(2);

    for (std::int32_t id = 3; id <= 10; ++id) {
        w.u8(kMemberReference);
        w.i32(id);
    }
    w.u8(d.resume ? 1 : 0);
    w.u8(d.adfree ? 1 : 0);
    w.u8(d.vip_purchased ? 1 : 0);
    w.i32(d.Coins);
    w.i32(d.progress_count);
    w.u8(d.video_activated ? 1 : 0);
    w.u8(d.area_activated ? 1 : 0);
    w.u8(d.book_activated ? 1 : 0);

    write_bool_array(w, 3, d.hit_arr);
    write_bool_array(w, 4, d.obj_eff_arr1);
    write_bool_array(w, 5, d.obj_arr);
    write_bool_array(w, 6, d.seen_arr);
    write_bool_array(w, 7, d.code_arr);
    write_bool_array(w, 8, d.door_arr);
    write_bool_array(w, 9, d.book_arr);

    w.u8(kSystemClassWithMembersAndTypes);
    w.i32(10);
    w.text(kArrayList);
    w.i32(3);
    w.text("_items");
    w.text("_size");
    w.text("_version");
    w.u8(kBtObjectArray);
    w.u8(kBtPrimitive);
    w.u8(kBtPrimitive);
    w.u8(kInt32);
    w.u8(kInt32);
    w.u8(kMemberReference);
    w.i32(11);
    w.i32(d.inv_arr.size());
    w.i32(d.inv_arr.version());

    w.u8(kArraySingleObject);
    w.i32(11);
    w.i32(d.inv_arr.capacity());
    for (std::int32_t v : d.inv_arr) {
        w.u8(kMemberPrimitiveTyped);
        w.u8(kInt32);
        w.i32(v);
    }
    write_nulls(w, d.inv_arr.capacity() - d.inv_arr.size());

    w.u8(kMessageEnd);
    return w.bytes();
}

// ---------------------------------------------------------------- reading

namespace {

// One member value or array slot.
struct Value {
    enum Kind { null, primitive, reference } kind = null;
    std::uint8_t type = 0;  // primitive type code
    std::int64_t number = 0;
    std::int32_t ref = 0;
};

struct ClassObject {
    std::string name;
    std::vector<std::string> members;
    std::vector<Value> values;
};
struct PrimitiveArray {
    std::uint8_t type = 0;
    std::vector<std::int64_t> items;
};
struct ObjectArray {
    std::vector<Value> items;
};
using Object = std::variant<ClassObject, PrimitiveArray, ObjectArray, std::string>;

struct ClassLayout {
    std::string name;
    std::vector<std::string> members;
    std::vector<std::uint8_t> types;
    std::vector<std::uint8_t> primitive;  // primitive type per member (kBtPrimitive only)
};

int primitive_size(std::uint8_t type) {
    switch (type) {
        case 1:   // Boolean
        case 2:   // Byte
        case 10:  // SByte
            return 1;
        case 7:   // Int16
        case 14:  // UInt16
            return 2;
        case 8:   // Int32
        case 11:  // Single
        case 15:  // UInt32
            return 4;
        case 6:   // Double
        case 9:   // Int64
        case 12:  // TimeSpan
        case 13:  // DateTime
        case 16:  // UInt64
            return 8;
        default:
            return 0;  // not used by save records
    }
}

class GraphReader {
public:
    explicit GraphReader(std::string_view bytes) : r_(bytes) {}

    bool read(std::string& error) {
        std::uint8_t rt = 0;
        if (!r_.u8(rt) || rt != kHeader) return fail(error, "no stream header");
        std::int32_t header_id = 0, major = 0, minor = 0;
        if (!r_.i32(root_) || !r_.i32(header_id) || !r_.i32(major) || !r_.i32(minor))
            return fail(error, "truncated stream header");
        if (major != 1 || minor != 0) return fail(error, "unsupported stream version");
        for (;;) {
            Value v;
            bool end = false;
            if (!record(v, end, 0, error)) return false;
            if (end) break;
        }
        if (!r_.at_end()) return fail(error, "bytes after the end of the stream");
        return true;
    }

    std::int32_t root() const { return root_; }
    const Object* object(std::int32_t id) const {
        auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : &it->second;
    }

private:
    bool fail(std::string& error, std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    bool truncated(std::string& error) { return fail(error, "truncated stream"); }

    bool primitive(std::uint8_t type, Value& v, std::string& error) {
        int n = primitive_size(type);
        if (n == 0) return fail(error, "unsupported primitive type");
        std::string_view raw;
        if (!r_.take(static_cast<std::size_t>(n), raw)) return truncated(error);
        std::uint64_t u = 0;
        for (int i = 0; i < n; ++i)
            u |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
        if (type == 8)
            u = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(u)));
        v.kind = Value::primitive;
        v.type = type;
        v.number = static_cast<std::int64_t>(u);
        return true;
    }

    bool add_object(std::int32_t id, Object o, std::string& error) {
        if (id <= 0 || objects_.count(id)) return fail(error, "bad or repeated object id");
        objects_.emplace(id, std::move(o));
        return true;
    }

    bool class_info(ClassLayout& layout, std::int32_t& id, std::string& error) {
        std::int32_t count = 0;
        if (!r_.i32(id) || !r_.text(layout.name) || !r_.i32(count)) return truncated(error);
        if (count < 0 || static_cast<std::size_t>(count) > r_.remaining())
            return fail(error, "bad member count");
        layout.members.resize(static_cast<std::size_t>(count));
        for (auto& m : layout.members)
            if (!r_.text(m)) return truncated(error);
        return true;
    }

    bool member_types(ClassLayout& layout, std::string& error) {
        std::size_t n = layout.members.size();
        layout.types.resize(n);
        layout.primitive.assign(n, 0);
        for (auto& t : layout.types)
            if (!r_.u8(t)) return truncated(error);
        for (std::size_t i = 0; i < n; ++i) {
            std::string name;
            std::int32_t lib = 0;
            switch (layout.types[i]) {
                case kBtPrimitive:
                case kBtPrimitiveArray:
                    if (!r_.u8(layout.primitive[i])) return truncated(error);
                    break;
                case kBtSystemClass:
                    if (!r_.text(name)) return truncated(error);
                    break;
                case kBtClass:
                    if (!r_.text(name) || !r_.i32(lib)) return truncated(error);
                    break;
                case kBtString:
                case kBtObject:
                case kBtObjectArray:
                case kBtStringArray:
                    break;
                default:
                    return fail(error, "unknown member type");
            }
        }
        return true;
    }

    bool class_values(std::int32_t id, const ClassLayout& layout, int depth, std::string& error) {
        ClassObject obj;
        obj.name = layout.name;
        obj.members = layout.members;
        for (std::size_t i = 0; i < layout.members.size(); ++i) {
            Value v;
            if (layout.types[i] == kBtPrimitive) {
                if (!primitive(layout.primitive[i], v, error)) return false;
            } else {
                bool end = false;
                if (!record(v, end, depth + 1, error)) return false;
                if (end) return fail(error, "stream ends inside a record");
                if (v.kind == Value::null && v.number > 1) return fail(error, "null run inside a record");
            }
            obj.values.push_back(v);
        }
        return add_object(id, std::move(obj), error);
    }

    // Reads one record. Object records are stored and give a reference; a null run gives a null
    // value whose `number` is the count.
    bool record(Value& v, bool& end, int depth, std::string& error) {
        if (depth > 16) return fail(error, "records nested too deep");
        std::uint8_t rt = 0;
        if (!r_.u8(rt)) return truncated(error);
        // Library records stand before the value they serve; read them in a loop so a long run of
        // them cannot exhaust the stack.
        while (rt == kLibrary) {
            std::int32_t id = 0;
            std::string name;
            if (!r_.i32(id) || !r_.text(name) || !r_.u8(rt)) return truncated(error);
            libraries_[id] = name;
        }
        v = Value{};
        switch (rt) {
            case kMessageEnd:
                end = true;
                return true;
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes: {
                ClassLayout layout;
                std::int32_t id = 0;
                if (!class_info(layout, id, error) || !member_types(layout, error)) return false;
                if (rt == kClassWithMembersAndTypes) {
                    std::int32_t lib = 0;
                    if (!r_.i32(lib)) return truncated(error);
                    if (!libraries_.count(lib)) return fail(error, "class names an unknown library");
                }
                layouts_[id] = layout;
                if (!class_values(id, layout, depth, error)) return false;
                v.kind = Value::reference;
                v.ref = id;
                return true;
            }
            case kClassWithId: {
                std::int32_t id = 0, meta = 0;
                if (!r_.i32(id) || !r_.i32(meta)) return truncated(error);
                auto it = layouts_.find(meta);
                if (it == layouts_.end()) return fail(error, "class record refers to unknown metadata");
                ClassLayout layout = it->second;
                if (!class_values(id, layout, depth, error)) return false;
                v.kind = Value::reference;
                v.ref = id;
                return true;
            }
            case kObjectString: {
                std::int32_t id = 0;
                std::string s;
                if (!r_.i32(id) || !r_.text(s)) return truncated(error);
                if (!add_object(id, s, error)) return false;
                v.kind = Value::reference;
                v.ref = id;
                return true;
            }
            case kMemberPrimitiveTyped: {
                std::uint8_t type = 0;
                if (!r_.u8(type)) return truncated(error);
                return primitive(type, v, error);
            }
            case kMemberReference:
                if (!r_.i32(v.ref)) return truncated(error);
                v.kind = Value::reference;
                return true;
            case kObjectNull:
                v.number = 1;
                return true;
            case kObjectNullMultiple256: {
                std::uint8_t n = 0;
                if (!r_.u8(n)) return truncated(error);
                v.number = n;
                return true;
            }
            case kObjectNullMultiple: {
                std::int32_t n = 0;
                if (!r_.i32(n)) return truncated(error);
                if (n < 0) return fail(error, "negative null count");
                v.number = n;
                return true;
            }
            case kArraySinglePrimitive: {
                std::int32_t id = 0, length = 0;
                PrimitiveArray a;
                if (!r_.i32(id) || !r_.i32(length) || !r_.u8(a.type)) return truncated(error);
                int size = primitive_size(a.type);
                if (size == 0) return fail(error, "unsupported primitive array type");
                // In 64 bits: a 32-bit size_t (wasm32) could wrap and let a huge length through.
                if (length < 0 ||
                    static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(size) > r_.remaining())
                    return truncated(error);
                a.items.reserve(static_cast<std::size_t>(length));
                for (std::int32_t i = 0; i < length; ++i) {
                    Value e;
                    if (!primitive(a.type, e, error)) return false;
                    a.items.push_back(e.number);
                }
                if (!add_object(id, std::move(a), error)) return false;
                v.kind = Value::reference;
                v.ref = id;
                return true;
            }
            case kArraySingleObject: {
                std::int32_t id = 0, length = 0;
                if (!r_.i32(id) || !r_.i32(length)) return truncated(error);
                // A null run can stand for many slots in a few bytes; bound the slots of the whole
                // stream, not just of one array, so a corrupt file cannot claim memory.
                if (length < 0 || length > slot_budget_) return fail(error, "bad array length");
                slot_budget_ -= length;
                ObjectArray a;
                while (static_cast<std::int32_t>(a.items.size()) < length) {
                    Value e;
                    bool e_end = false;
                    if (!record(e, e_end, depth + 1, error)) return false;
                    if (e_end) return fail(error, "stream ends inside an array");
                    std::int64_t n = e.kind == Value::null ? e.number : 1;
                    if (n > length - static_cast<std::int64_t>(a.items.size()))
                        return fail(error, "array holds more slots than its length");
                    for (std::int64_t k = 0; k < n; ++k)
                        a.items.push_back(e.kind == Value::null ? Value{} : e);
                }
                if (!add_object(id, std::move(a), error)) return false;
                v.kind = Value::reference;
                v.ref = id;
                return true;
            }
            default:
                return fail(error, "unsupported record type " + std::to_string(rt));
        }
    }

    ByteReader r_;
    std::int32_t root_ = 0;
    std::map<std::int32_t, Object> objects_;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, ClassLayout> layouts_;
    std::int32_t slot_budget_ = 1 << 20;  // object array slots left for the whole stream
};

const Value* member(const ClassObject& c, std::size_t i) {
    return i < c.values.size() ? &c.values[i] : nullptr;
}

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

bool read_list(const GraphReader& g, const Value& v, IntArrayList& out, std::string& error) {
    const Object* o = v.kind == Value::reference ? g.object(v.ref) : nullptr;
    auto* list = o ? std::get_if<ClassObject>(o) : nullptr;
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
    if (!l.restore(std::move(values), static_cast<int>(slots.size()), version)) {
        error = "inv_arr has a bad change counter";
        return false;
    }
    out = std::move(l);
    return true;
}

}  // namespace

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
    if (root->members.size() != kMembers.size()) {
        error = "the record has " + std::to_string(root->members.size()) + " members, not 16";
        return false;
    }
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        if (root->members[i] != kMembers[i]) {
            error = "member " + std::to_string(i + 1) + " is " + root->members[i] + ", not " + kMembers[i];
            return false;
        }
    }
    Global::SaveData d;
    if (!read_flags(g, *member(*root, 0), d.hit_arr, error, "hit_arr") ||
        !read_flags(g, *member(*root, 1), d.obj_eff_arr1, error, "obj_eff_arr1") ||
        !read_flags(g, *member(*root, 2), d.obj_arr, error, "obj_arr") ||
        !read_flags(g, *member(*root, 3), d.seen_arr, error, "seen_arr") ||
        !read_flags(g, *member(*root, 4), d.code_arr, error, "code_arr") ||
        !read_flags(g, *member(*root, 5), d.door_arr, error, "door_arr") ||
        !read_flags(g, *member(*root, 6), d.book_arr, error, "book_arr") ||
        !read_list(g, *member(*root, 7), d.inv_arr, error))
        return false;
    if (!read_bool(*member(*root, 8), d.resume) || !read_bool(*member(*root, 9), d.adfree) ||
        !read_bool(*member(*root, 10), d.vip_purchased) || !read_int(*member(*root, 11), d.Coins) ||
        !read_int(*member(*root, 12), d.progress_count) ||
        !read_bool(*member(*root, 13), d.video_activated) ||
        !read_bool(*member(*root, 14), d.area_activated) ||
        !read_bool(*member(*root, 15), d.book_activated)) {
        error = "a value member has the wrong type";
        return false;
    }
    out = std::move(d);
    return true;
}

}  // namespace save_file
