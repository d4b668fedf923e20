/*
 * Decodes a binary object stream into a table of objects keyed by id. read() checks the header,
 * then calls record() until the end marker; record() recurses through class_values() and its own
 * array case for nested records. Finished objects go into objects_ through add_object(), and the
 * caller gets back only a reference holding the id. Class layouts and library ids are remembered
 * as they pass, because later records name them by id. Every failure returns false up the whole
 * chain, leaving the tables partly filled.
 */
#include "core/binary_graph.h"

namespace binary_graph {

namespace {
// Size in bytes of a primitive in the stream. Zero means unsupported, and both callers turn it
// into an error before reading any data.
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

}  // namespace

// Top-level values are dropped here, since record() has already stored their objects. The root id
// is taken from the header without being looked up, so object(root()) can still be null after a
// successful read.
bool GraphReader::read(std::string& error) {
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

bool GraphReader::fail(std::string& error, std::string why) {
    // The first message wins, so the innermost cause survives while callers unwind. Pass in an
    // empty string, or its old text stays.
    if (error.empty()) error = std::move(why);
    return false;
}
bool GraphReader::truncated(std::string& error) {
    return fail(error, "truncated stream");
}

// Builds the number from little-endian bytes, whatever the host's byte order: 2C 01 00 00 gives
// 0x2C + (0x01 << 8) = 300.
bool GraphReader::primitive(std::uint8_t type, Value& v, std::string& error) {
    int n = primitive_size(type);
    if (n == 0) return fail(error, "unsupported primitive type");
    std::string_view raw;
    if (!r_.take(static_cast<std::size_t>(n), raw)) return truncated(error);
    std::uint64_t u = 0;
    for (int i = 0; i < n; ++i)
        u |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
    // Widens the sign of an Int32: FF FF FF FF is 4294967295 before this line and -1 after it.
    // Other types keep their raw bits, so a Single arrives as its bit pattern, not as a converted
    // number.
    if (type == 8) u = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(u)));
    v.kind = Value::primitive;
    v.type = type;
    v.number = static_cast<std::int64_t>(u);
    return true;
}

// Ids must be positive and unique across the stream. Classes and arrays are added only after their
// contents, so a nested object that reuses its container's id is stored first and the container is
// then refused.
bool GraphReader::add_object(std::int32_t id, Object o, std::string& error) {
    if (id <= 0 || objects_.count(id)) return fail(error, "bad or repeated object id");
    objects_.emplace(id, std::move(o));
    return true;
}

bool GraphReader::class_info(ClassLayout& layout, std::int32_t& id, std::string& error) {
    std::int32_t count = 0;
    if (!r_.i32(id) || !r_.text(layout.name) || !r_.i32(count)) return truncated(error);
    // Each member name takes at least a length byte, so a count above the bytes left cannot be
    // genuine. Checking before the resize keeps a corrupt count from allocating.
    if (count < 0 || static_cast<std::size_t>(count) > r_.remaining()) return fail(error, "bad member count");
    layout.members.resize(static_cast<std::size_t>(count));
    for (auto& m : layout.members)
        if (!r_.text(m)) return truncated(error);
    return true;
}

// The stream holds all type codes first, then the extra data for those members that have any, in
// the same order; hence two passes. For types 0, 1, 0 (primitive, string, primitive), three codes
// are followed by just two primitive codes.
bool GraphReader::member_types(ClassLayout& layout, std::string& error) {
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
                // Class names and library ids are read only to move past them; skipping the read
                // would misalign everything after it.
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

bool GraphReader::class_values(std::int32_t id, const ClassLayout& layout, int depth, std::string& error) {
    ClassObject obj;
    obj.name = layout.name;
    obj.members = layout.members;
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
        Value v;
        // Primitive members are bare bytes with no record type in front; every other member is a
        // full record.
        if (layout.types[i] == kBtPrimitive) {
            if (!primitive(layout.primitive[i], v, error)) return false;
        } else {
            bool end = false;
            if (!record(v, end, depth + 1, error)) return false;
            if (end) return fail(error, "stream ends inside a record");
            // One member takes one value, so a null run that would cover two or more is refused.
            if (v.kind == Value::null && v.number > 1) return fail(error, "null run inside a record");
        }
        obj.values.push_back(v);
    }
    return add_object(id, std::move(obj), error);
}

bool GraphReader::record(Value& v, bool& end, int depth, std::string& error) {
    // read() starts at depth 0 and each nested record adds one, so depth 16 is still accepted and
    // 17 fails.
    if (depth > 16) return fail(error, "records nested too deep");
    std::uint8_t rt = 0;
    if (!r_.u8(rt)) return truncated(error);
    // Library records stand before the value they serve; read them in a loop so a long run of
    // them cannot exhaust the stack.
    while (rt == kLibrary) {
        std::int32_t id = 0;
        std::string name;
        // Also reads the next record type, so the loop ends holding the type of the record that
        // follows the libraries.
        if (!r_.i32(id) || !r_.text(name) || !r_.u8(rt)) return truncated(error);
        libraries_[id] = name;
    }
    // Resets to a null value, which is why the null cases below set only the count.
    v = Value{};
    switch (rt) {
        case kMessageEnd:
            // Only read() accepts the end marker; class_values() and the object array case treat
            // it as an error.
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
            // Stored before the values are read, so a member of the same class can already refer
            // to this layout by id.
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
            // A copy, because a nested class record may assign to this same layouts_ entry before
            // add_object() refuses its id, changing the layout while class_values() walks it.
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
            // The target is not looked up, so it may come later in the stream or not at all;
            // whoever follows it must handle a null from object().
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
            // Items are widened to 64 bits, so a Byte array takes eight times its stream size,
            // still bounded by the check above.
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
            // Charged before the slots are read, so nested arrays see the reduced budget, and
            // never given back: after an array of 1000000 slots, 48576 of the 1048576 remain.
            slot_budget_ -= length;
            ObjectArray a;
            // Counts slots, not records, as one null run fills several. With length 5 and one
            // reference read, a run of 4 fits exactly and a run of 5 is refused. A run of 0 adds
            // nothing but uses up input, so the loop still ends.
            while (static_cast<std::int32_t>(a.items.size()) < length) {
                Value e;
                bool e_end = false;
                if (!record(e, e_end, depth + 1, error)) return false;
                if (e_end) return fail(error, "stream ends inside an array");
                std::int64_t n = e.kind == Value::null ? e.number : 1;
                if (n > length - static_cast<std::int64_t>(a.items.size()))
                    return fail(error, "array holds more slots than its length");
                // A run is spread into separate plain nulls with the count dropped, so slot
                // indexes match the original array.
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

}  // namespace binary_graph
