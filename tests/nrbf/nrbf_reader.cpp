/*
 * Turns a .NET binary serialization stream into a graph of objects keyed by id, or into an error
 * text with a byte offset. parse() makes one Parser, which reads the header, then records up to
 * the end record, and then checks the links between them. Class members and array elements go
 * through slot(), which calls read_object() for an object written in place, so nesting in the
 * stream becomes recursion here. References stay ids, since they may point forward, and resolve()
 * can judge them only after the last record. A fault in the stream is thrown as ParseError and
 * caught in parse().
 */
#include "nrbf/nrbf_reader.h"

#include <cstring>
#include <set>
#include <stdexcept>

namespace nrbf {

namespace {

// Nested records recurse; a hostile stream must not exhaust the stack.
constexpr int kMaxDepth = 200;
// Null runs let a few bytes ask for huge arrays; cap what this reader will expand.
constexpr std::int64_t kMaxElements = std::int64_t{1} << 22;
// Bounds how many length fields read_binary_array will read for one array.
constexpr std::int32_t kMaxRank = 32;

// The offset travels apart from the text, and parse() joins them, as in "offset 12: object id 0".
struct ParseError : std::runtime_error {
    ParseError(std::size_t at, const std::string& what) : std::runtime_error(what), offset(at) {}
    std::size_t offset;
};

// The layout of a class, kept under the id of the object that first spelled it out, so that later
// ClassWithId records can reuse it. types is empty for the records that carry no type information,
// and library_id for the system classes.
struct ClassMeta {
    std::string name;
    std::vector<std::string> member_names;
    std::optional<std::vector<TypeInfo>> types;
    std::optional<std::int32_t> library_id;
    RecordType record{};
};

// What a value-position record may be: a single value or a run of nulls (arrays only).
struct Slot {
    Value value;
    // 0 means that value holds the result. A single ObjectNull is also 0, with value left as
    // constructed.
    std::int64_t null_run = 0;
};

// The record types run from 0 to 17 without a gap.
bool valid_record(std::uint8_t b) {
    return b <= 17;
}

// Types that can stand in front of a value: 4 is not assigned, and 0, 17 and 18 (None, Null and
// String in the name table) have no bytes for primitive() to read.
bool valid_value_primitive(std::uint8_t b) {
    return b >= 1 && b <= 16 && b != 4;
}

bool is_class_record(RecordType t) {
    return t == RecordType::ClassWithId || t == RecordType::SystemClassWithMembers ||
           t == RecordType::ClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes ||
           t == RecordType::ClassWithMembersAndTypes;
}

// Good for one run only: the cursor moves forward through the stream and run() moves the graph
// out. It keeps a view, so the bytes must stay alive until run() returns.
class Parser {
public:
    explicit Parser(std::string_view bytes) : in_(bytes) {}

    Graph run() {
        read_header();
        for (;;) {
            // Taken before the type byte is read, so errors about a record point at its first
            // byte.
            std::size_t at = pos_;
            auto t = read_record_type();
            if (t == RecordType::MessageEnd) {
                g_.records.push_back(t);
                break;
            }
            if (t == RecordType::BinaryLibrary) {
                read_library();
                continue;
            }
            // Nulls, references and bare primitives make sense only as a member or an element, so
            // they are refused at the top level.
            if (!is_class_record(t) && t != RecordType::BinaryObjectString && t != RecordType::BinaryArray &&
                t != RecordType::ArraySinglePrimitive && t != RecordType::ArraySingleObject &&
                t != RecordType::ArraySingleString)
                throw ParseError(at, std::string(name(t)) + " record outside any object");
            read_object(t, at, 0);
        }
        // The end record has to be the last byte of the input.
        if (pos_ != in_.size())
            throw ParseError(pos_, std::to_string(in_.size() - pos_) + " bytes after the end record");
        resolve();
        return std::move(g_);
    }

private:
    // ---- raw reads
    void need(std::size_t n) const {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n. Reads call this before touching in_ or moving pos_.
        if (in_.size() - pos_ < n)
            throw ParseError(pos_, "stream ends inside a value (" + std::to_string(n) + " bytes needed, " +
                                       std::to_string(in_.size() - pos_) + " left)");
    }
    // Low byte first: 01 02 gives 0x0201, which is 513. The cast to unsigned char keeps a byte
    // such as FF from being widened as -1.
    std::uint64_t read_le(std::size_t n) {
        need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t{static_cast<unsigned char>(in_[pos_ + i])} << (8 * i);
        pos_ += n;
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(read_le(1)); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(read_le(4))); }
    // For fields stored signed that must not be negative. The offset is that of the number itself.
    std::int32_t count(const char* what) {
        std::size_t at = pos_;
        std::int32_t n = i32();
        if (n < 0) throw ParseError(at, std::string("negative ") + what + " " + std::to_string(n));
        return n;
    }

    // Takes n bytes and refuses them unless they are strict UTF-8. The caller passes at, so an
    // error points to where the string began, its length prefix included.
    std::string utf8(std::size_t n, std::size_t at) {
        need(n);
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        for (std::size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            // The lead byte tells how long the character is; 0 marks a byte that cannot begin one.
            std::size_t len = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
            if (len == 0 || i + len > s.size()) throw ParseError(at, "string is not UTF-8");
            // The mask drops the length marker from the lead byte, and each following byte adds
            // six bits. For E2 82 AC that is 0x2, then 0x82, then 0x20AC.
            std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
            for (std::size_t k = 1; k < len; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) throw ParseError(at, "string is not UTF-8");
                cp = (cp << 6) | (cc & 0x3F);
            }
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // kMin is the smallest code point that needs each length, so C0 80, a two-byte
            // spelling of 0, is refused. Surrogates and values past 0x10FFFF are refused too.
            if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw ParseError(at, "string is not UTF-8");
            i += len;
        }
        return s;
    }

    // Length prefix: 7 bits a byte, low bits first, at most five bytes, at most 2^31-1.
    std::string lps() {
        std::size_t at = pos_;
        std::uint32_t len = 0;
        int bytes = 0;
        for (;;) {
            std::uint8_t b = u8();
            // Four bytes have already given 28 bits, so the fifth may add only three. The mask
            // also covers its continue bit, which is why the loop cannot reach a sixth byte.
            if (bytes == 4 && (b & 0xF8) != 0) throw ParseError(at, "string length prefix too large");
            // AC 02 is read as 0x2C plus 2 << 7, that is 44 + 256 = 300.
            len |= std::uint32_t{b & 0x7Fu} << (7 * bytes);
            ++bytes;
            if ((b & 0x80) == 0) {
                // A last byte of 0 adds nothing: 85 00 means 5, just as 05 does. The value is
                // clear, so this goes into the notes and is not an error.
                if (bytes > 1 && b == 0)
                    g_.notes.push_back("non-minimal string length at " + std::to_string(at));
                break;
            }
        }
        return utf8(len, at);
    }

    // Reads a bare value whose type is already known. Unsigned types are stored as uint64, signed
    // ones as int64 and both float types as double, so callers meet only a few storage types.
    Value primitive(PrimitiveType t) {
        std::size_t at = pos_;
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = t;
        switch (t) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = u8();
                if (b > 1) throw ParseError(at, "Boolean byte " + std::to_string(b));
                v.data = b == 1;
                break;
            }
            case PrimitiveType::Byte:
                v.data = read_le(1);
                break;
            case PrimitiveType::UInt16:
                v.data = read_le(2);
                break;
            case PrimitiveType::UInt32:
                v.data = read_le(4);
                break;
            case PrimitiveType::UInt64:
                v.data = read_le(8);
                break;
            case PrimitiveType::SByte:
                // The narrow signed cast comes first because it brings the sign: FF becomes -1 and
                // is then widened. Without it the result would be 255.
                v.data = std::int64_t{static_cast<std::int8_t>(read_le(1))};
                break;
            case PrimitiveType::Int16:
                v.data = std::int64_t{static_cast<std::int16_t>(read_le(2))};
                break;
            case PrimitiveType::Int32:
                v.data = std::int64_t{static_cast<std::int32_t>(read_le(4))};
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                // The 64 bits of a time are kept as they are; nothing is split off or converted.
                v.data = static_cast<std::int64_t>(read_le(8));
                break;
            case PrimitiveType::Single: {
                auto bits = static_cast<std::uint32_t>(read_le(4));
                float f;
                // Copying the bits gives the float the stream meant; a cast would turn the number
                // itself into a float.
                std::memcpy(&f, &bits, sizeof f);
                v.data = double{f};
                break;
            }
            case PrimitiveType::Double: {
                std::uint64_t bits = read_le(8);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                v.data = d;
                break;
            }
            case PrimitiveType::Char: {
                // Only looks at the lead byte to learn the length. pos_ stays where it is because
                // utf8() reads that byte again with the rest.
                need(1);
                auto c = static_cast<unsigned char>(in_[pos_]);
                std::size_t len = c < 0x80           ? 1
                                  : (c >> 5) == 0x6  ? 2
                                  : (c >> 4) == 0xE  ? 3
                                  : (c >> 3) == 0x1E ? 4
                                                     : 0;
                if (len == 0) throw ParseError(at, "Char is not UTF-8");
                v.data = utf8(len, at);
                break;
            }
            case PrimitiveType::Decimal:
                // A decimal is written as text and stays text, so no digits are lost.
                v.data = lps();
                break;
            default:
                throw ParseError(
                    at, "primitive type " + std::to_string(static_cast<int>(t)) + " cannot carry a value");
        }
        return v;
    }

    PrimitiveType value_primitive_type() {
        std::size_t at = pos_;
        std::uint8_t b = u8();
        if (!valid_value_primitive(b)) throw ParseError(at, "bad primitive type " + std::to_string(b));
        return static_cast<PrimitiveType>(b);
    }

    RecordType read_record_type() {
        std::size_t at = pos_;
        std::uint8_t b = u8();
        // 0 is the header, which read_header() takes itself, so anywhere later it is as wrong as a
        // number above 17.
        if (!valid_record(b) || b == 0) throw ParseError(at, "unknown record type " + std::to_string(b));
        return static_cast<RecordType>(b);
    }

    // ---- records
    void read_header() {
        std::size_t at = pos_;
        std::uint8_t b = u8();
        if (b != 0)
            throw ParseError(at,
                             "stream does not start with a header record (type " + std::to_string(b) + ")");
        g_.records.push_back(RecordType::SerializedStreamHeader);
        g_.header.root_id = i32();
        g_.header.header_id = i32();
        g_.header.major_version = i32();
        g_.header.minor_version = i32();
        if (g_.header.major_version != 1 || g_.header.minor_version != 0)
            throw ParseError(at, "format version " + std::to_string(g_.header.major_version) + "." +
                                     std::to_string(g_.header.minor_version));
    }

    // Ids of libraries are kept apart from object ids, so the same number may be used once in
    // each.
    void read_library() {
        g_.records.push_back(RecordType::BinaryLibrary);
        std::size_t at = pos_;
        std::int32_t id = i32();
        std::string n = lps();
        if (!g_.libraries.emplace(id, std::move(n)).second)
            throw ParseError(at, "library id " + std::to_string(id) + " defined twice");
    }

    // An id is taken as soon as its record opens, while the object enters the graph only when
    // complete. A record nested inside another therefore cannot reuse the outer id unnoticed.
    void claim(std::int32_t id, std::size_t at) {
        if (id == 0) throw ParseError(at, "object id 0");
        if (!ids_.insert(id).second)
            throw ParseError(at, "object id " + std::to_string(id) + " defined twice");
    }

    TypeInfo additional_info(BinaryType t) {
        TypeInfo ti;
        ti.type = t;
        switch (t) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                ti.primitive = value_primitive_type();
                break;
            case BinaryType::SystemClass:
                ti.class_name = lps();
                break;
            case BinaryType::Class:
                ti.class_name = lps();
                ti.library_id = i32();
                // The library may be defined later in the stream, so the id is only noted here and
                // resolve() checks it. pos_ - 4 is where that id was read.
                library_uses_.emplace_back(ti.library_id, pos_ - 4);
                break;
            default:
                break;
        }
        return ti;
    }

    // The stream holds all the kind bytes first and then the extra data in the same order, so two
    // passes are needed. For the kinds 0 and 1 the bytes are 00 01 and then one primitive type,
    // which belongs to the first.
    std::vector<TypeInfo> type_infos(std::int32_t n) {
        std::vector<BinaryType> kinds;
        for (std::int32_t i = 0; i < n; ++i) {
            std::size_t at = pos_;
            std::uint8_t b = u8();
            if (b > 7) throw ParseError(at, "bad binary type " + std::to_string(b));
            kinds.push_back(static_cast<BinaryType>(b));
        }
        std::vector<TypeInfo> out;
        for (auto k : kinds)
            out.push_back(additional_info(k));
        return out;
    }

    // Reads an object record whose type byte is already read; returns its id.
    std::int32_t read_object(RecordType t, std::size_t at, int depth) {
        if (depth > kMaxDepth) throw ParseError(at, "records nested too deeply");
        // Records are listed in the order they open, so an outer object comes before those inside
        // it.
        g_.records.push_back(t);
        switch (t) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                return read_class(t, at, depth);
            case RecordType::BinaryObjectString: {
                Object o;
                o.kind = Object::Kind::String;
                o.record = t;
                o.id = i32();
                claim(o.id, at);
                o.text = lps();
                // o is moved into the map on the next line, so the id to return is copied first.
                std::int32_t id = o.id;
                g_.objects.emplace(id, std::move(o));
                return id;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return read_single_array(t, at, depth);
            case RecordType::BinaryArray:
                return read_binary_array(at, depth);
            default:
                throw ParseError(at, std::string(name(t)) + " record where an object must be");
        }
    }

    std::int32_t read_class(RecordType t, std::size_t at, int depth) {
        Object o;
        o.kind = Object::Kind::Class;
        o.record = t;
        const ClassMeta* meta = nullptr;
        ClassMeta own;
        o.id = i32();
        claim(o.id, at);
        // This record has no layout of its own but names an earlier object that has. That object
        // must have spelled its layout out: one read through ClassWithId adds nothing to metas_.
        if (t == RecordType::ClassWithId) {
            std::size_t mat = pos_;
            std::int32_t mid = i32();
            auto it = metas_.find(mid);
            if (it == metas_.end())
                throw ParseError(mat, "class layout " + std::to_string(mid) + " not defined");
            meta = &it->second;
        } else {
            own.record = t;
            own.name = lps();
            std::int32_t n = count("member count");
            // Each name takes at least its one length byte, so a count above the bytes left cannot
            // be honest and the loop is never started.
            if (static_cast<std::size_t>(n) > in_.size() - pos_)
                throw ParseError(pos_, "member count too large");
            for (std::int32_t i = 0; i < n; ++i)
                own.member_names.push_back(lps());
            if (t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes)
                own.types = type_infos(n);
            if (t == RecordType::ClassWithMembers || t == RecordType::ClassWithMembersAndTypes) {
                std::size_t lat = pos_;
                own.library_id = i32();
                // A class's own library must come before it, unlike the libraries named in member
                // types, which may follow.
                if (!g_.libraries.count(*own.library_id))
                    throw ParseError(
                        lat, "library " + std::to_string(*own.library_id) + " not defined before use");
            }
            // The layout is stored before the members are read, so a member of the same class,
            // such as the next node of a list, can already refer to it. The pointer stays good
            // while nested classes add theirs, because std::map does not move its entries.
            meta = &metas_.emplace(o.id, std::move(own)).first->second;
        }
        o.class_name = meta->name;
        o.library_id = meta->library_id;
        for (std::size_t i = 0; i < meta->member_names.size(); ++i) {
            Member m;
            m.name = meta->member_names[i];
            if (meta->types) m.type = (*meta->types)[i];
            // A member declared primitive is written as bare bytes with no record type in front.
            // Others, and all members of a class without type information, come as records.
            if (m.type && m.type->type == BinaryType::Primitive) {
                m.value = primitive(m.type->primitive);
            } else {
                std::size_t vat = pos_;
                Slot s = slot(depth + 1);
                // A run may stand for several values, but a member takes exactly one.
                if (s.null_run) throw ParseError(vat, "null run in member " + m.name);
                m.value = std::move(s.value);
            }
            o.members.push_back(std::move(m));
        }
        std::int32_t id = o.id;
        g_.objects.emplace(id, std::move(o));
        return id;
    }

    // A record in value position: a value, a reference, a nested object, a null or a run of nulls.
    Slot slot(int depth) {
        // Loops only because a library record may come before the value; it is stored and the next
        // record is read.
        for (;;) {
            std::size_t at = pos_;
            RecordType t = read_record_type();
            Slot s;
            switch (t) {
                case RecordType::BinaryLibrary:
                    read_library();
                    continue;
                case RecordType::MemberPrimitiveTyped: {
                    g_.records.push_back(t);
                    s.value = primitive(value_primitive_type());
                    // Marks a primitive that brought its own type byte, as opposed to one whose
                    // type was declared.
                    s.value.typed_record = true;
                    return s;
                }
                case RecordType::MemberReference: {
                    g_.records.push_back(t);
                    s.value.kind = Value::Kind::Object;
                    s.value.by_reference = true;
                    s.value.id = i32();
                    // The id sits just after the type byte, hence at + 1. Whether the object
                    // exists is checked in resolve().
                    refs_.emplace_back(s.value.id, at + 1);
                    return s;
                }
                case RecordType::ObjectNull:
                    g_.records.push_back(t);
                    return s;
                case RecordType::ObjectNullMultiple256:
                    g_.records.push_back(t);
                    s.null_run = u8();
                    // Callers read a null_run of 0 as "use the value", so an empty run let through
                    // would turn into one null.
                    if (s.null_run == 0) throw ParseError(at, "empty null run");
                    return s;
                case RecordType::ObjectNullMultiple:
                    g_.records.push_back(t);
                    s.null_run = count("null run");
                    if (s.null_run == 0) throw ParseError(at, "empty null run");
                    return s;
                case RecordType::MessageEnd:
                case RecordType::SerializedStreamHeader:
                    throw ParseError(at, std::string(name(t)) + " record inside an object");
                default:
                    s.value.kind = Value::Kind::Object;
                    // An object written in place is stored in the graph and leaves only its id
                    // here. Apart from by_reference it looks the same as a reference, so readers
                    // follow both in one way.
                    s.value.id = read_object(t, at, depth);
                    return s;
            }
        }
    }

    // The cap is on the sum over the whole stream. With a limit of 4194304, two arrays of 3
    // million elements each fit alone, but the second is refused.
    std::int32_t array_length(std::int64_t n, std::size_t at) {
        total_elements_ += n;
        if (total_elements_ > kMaxElements) throw ParseError(at, "arrays too large for this reader");
        return static_cast<std::int32_t>(n);
    }

    void read_elements(Object& o, std::int64_t n, int depth) {
        if (o.element_type.type == BinaryType::Primitive) {
            // Every primitive takes at least a byte: a length past the end is refused before allocating.
            if (static_cast<std::uint64_t>(n) > in_.size() - pos_)
                throw ParseError(pos_, "array runs past the end");
            for (std::int64_t i = 0; i < n; ++i)
                o.elements.push_back(primitive(o.element_type.primitive));
            return;
        }
        // Counts elements filled, not records read, since one run fills many: for n = 5 a value, a
        // run of 3 and a value are three records.
        while (static_cast<std::int64_t>(o.elements.size()) < n) {
            std::size_t at = pos_;
            Slot s = slot(depth + 1);
            if (s.null_run) {
                // Compared with the room left, so a run can fill the array exactly but not go
                // beyond it.
                if (s.null_run > n - static_cast<std::int64_t>(o.elements.size()))
                    throw ParseError(at, "null run past the end of the array");
                o.elements.resize(o.elements.size() + static_cast<std::size_t>(s.null_run));
            } else {
                o.elements.push_back(std::move(s.value));
            }
        }
    }

    std::int32_t read_single_array(RecordType t, std::size_t at, int depth) {
        Object o;
        o.kind = Object::Kind::Array;
        o.record = t;
        o.id = i32();
        claim(o.id, at);
        std::size_t lat = pos_;
        o.lengths.push_back(array_length(count("array length"), lat));
        if (t == RecordType::ArraySinglePrimitive) {
            o.element_type.type = BinaryType::Primitive;
            o.element_type.primitive = value_primitive_type();
        } else {
            // These two records carry no element type in the stream; the record type itself
            // settles it.
            o.element_type.type =
                t == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
        }
        read_elements(o, o.lengths[0], depth);
        std::int32_t id = o.id;
        g_.objects.emplace(id, std::move(o));
        return id;
    }

    // The general array record: it adds a shape, a rank, a length for each dimension and sometimes
    // lower bounds. Elements are read as one flat list of n, so callers need the lengths to find a
    // row or column.
    std::int32_t read_binary_array(std::size_t at, int depth) {
        Object o;
        o.kind = Object::Kind::Array;
        o.record = RecordType::BinaryArray;
        o.id = i32();
        claim(o.id, at);
        std::size_t sat = pos_;
        std::uint8_t shape = u8();
        if (shape > 5) throw ParseError(sat, "bad array shape " + std::to_string(shape));
        o.shape = static_cast<ArrayShape>(shape);
        std::size_t rat = pos_;
        std::int32_t rank = count("array rank");
        bool rectangular = o.shape == ArrayShape::Rectangular || o.shape == ArrayShape::RectangularOffset;
        // Only the rectangular shapes may have more than one dimension.
        if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1))
            throw ParseError(rat, "bad array rank " + std::to_string(rank));
        std::int64_t n = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            std::int64_t len = count("array length");
            // n is at most 2^22 before each step and len is below 2^31, so the product fits in 64
            // bits. Checking after every factor keeps it that way for all 32 dimensions.
            n = n * len;
            if (n > kMaxElements) throw ParseError(rat, "arrays too large for this reader");
            o.lengths.push_back(static_cast<std::int32_t>(len));
        }
        // Called for the running total; the returned length is not needed.
        array_length(n, rat);
        // Lower bounds are kept for the caller and change neither the number of elements nor their
        // order.
        if (o.shape == ArrayShape::SingleOffset || o.shape == ArrayShape::JaggedOffset ||
            o.shape == ArrayShape::RectangularOffset)
            for (std::int32_t i = 0; i < rank; ++i)
                o.lower_bounds.push_back(i32());
        std::size_t tat = pos_;
        std::uint8_t b = u8();
        if (b > 7) throw ParseError(tat, "bad binary type " + std::to_string(b));
        o.element_type = additional_info(static_cast<BinaryType>(b));
        read_elements(o, n, depth);
        std::int32_t id = o.id;
        g_.objects.emplace(id, std::move(o));
        return id;
    }

    // ---- after the end record
    static bool fits(const TypeInfo& t, const Object& o) {
        switch (t.type) {
            case BinaryType::Primitive:
                return false;
            case BinaryType::String:
                return o.kind == Object::Kind::String;
            case BinaryType::Object:
                return true;
            case BinaryType::SystemClass:
            case BinaryType::Class:
                // Only the kind is compared, not the class name, because an object of a derived
                // class may stand where its base is declared.
                return o.kind == Object::Kind::Class;
            case BinaryType::ObjectArray:
                return o.kind == Object::Kind::Array && o.element_type.type != BinaryType::Primitive &&
                       o.element_type.type != BinaryType::String;
            case BinaryType::StringArray:
                return o.kind == Object::Kind::Array && o.element_type.type == BinaryType::String;
            case BinaryType::PrimitiveArray:
                return o.kind == Object::Kind::Array && o.element_type.type == BinaryType::Primitive &&
                       o.element_type.primitive == t.primitive;
        }
        return false;
    }

    // Compares one stored value with its declared type. The graph keeps no byte positions, so the
    // error gives offset 0 and the text in where tells which member or array it was.
    void check_value(const TypeInfo& t, const Value& v, const std::string& where) {
        // A value declared as Object may hold a boxed primitive; a String or a class may not.
        if (v.kind == Value::Kind::Primitive && t.type != BinaryType::Primitive &&
            t.type != BinaryType::Object)
            throw ParseError(0, where + ": a primitive where " + std::string(name(t.type)) + " is declared");
        // Nulls end here: they fit every declared type.
        if (v.kind != Value::Kind::Object) return;
        const Object* o = g_.find(v.id);
        if (o && !fits(t, *o))
            throw ParseError(0, where + ": object " + std::to_string(v.id) + " is not the declared " +
                                    std::string(name(t.type)));
    }

    // Runs after the end record, when each object and library is known. Missing references are
    // reported first, so the type checks below can look ids up in a complete graph.
    void resolve() {
        for (auto& [id, at] : refs_)
            if (!g_.objects.count(id))
                throw ParseError(at,
                                 "reference to object " + std::to_string(id) + " that is not in the stream");
        for (auto& [id, at] : library_uses_)
            if (!g_.libraries.count(id))
                throw ParseError(at, "library " + std::to_string(id) + " not defined");
        // The root id is the first field after the header's type byte, hence offset 1.
        if (!g_.objects.count(g_.header.root_id))
            throw ParseError(1, "root object " + std::to_string(g_.header.root_id) + " not in the stream");
        for (auto& [id, o] : g_.objects) {
            for (auto& m : o.members)
                if (m.type) check_value(*m.type, m.value, o.class_name + "." + m.name);
            if (o.kind == Object::Kind::Array && o.element_type.type != BinaryType::Primitive)
                for (auto& e : o.elements)
                    check_value(o.element_type, e, "array " + std::to_string(id));
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    Graph g_;
    // Ids already taken, including objects still being read and so not yet in g_.objects.
    std::set<std::int32_t> ids_;
    std::map<std::int32_t, ClassMeta> metas_;
    // Each id with the offset it was read at, so a late error can still point into the stream.
    std::vector<std::pair<std::int32_t, std::size_t>> refs_;
    std::vector<std::pair<std::int32_t, std::size_t>> library_uses_;
    std::int64_t total_elements_ = 0;
};

}  // namespace

// Gives a value only for a stored bool; the numbers 0 and 1 are not converted.
std::optional<bool> Value::as_bool() const {
    if (auto* b = std::get_if<bool>(&data)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::as_int() const {
    if (auto* i = std::get_if<std::int64_t>(&data)) return *i;
    // An unsigned value above INT64_MAX gives nothing, as the cast would turn it negative. Floats,
    // texts and bools give nothing either.
    if (auto* u = std::get_if<std::uint64_t>(&data); u && *u <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(*u);
    return std::nullopt;
}

// Searches in stream order and returns the first match. The pointer leads into this object and
// lasts only as long as its member list is left alone.
const Member* Object::member(std::string_view n) const {
    for (auto& m : members)
        if (m.name == n) return &m;
    return nullptr;
}

const Object* Graph::find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

// Works alike for references and for objects written in place; nulls and primitives give a null
// pointer.
const Object* Graph::deref(const Value& v) const {
    return v.kind == Value::Kind::Object ? find(v.id) : nullptr;
}

Result parse(std::string_view bytes) {
    Result r;
    try {
        // The graph is assigned only when run() returns, so after an error the caller gets the
        // message and no half-read graph.
        r.graph = Parser(bytes).run();
    } catch (const ParseError& e) {
        r.error = "offset " + std::to_string(e.offset) + ": " + e.what();
    }
    return r;
}

// The number of the record type is the index, so the order here must follow the enum. A number
// past the end gives "?" and does not read beyond the table.
std::string_view name(RecordType t) {
    static constexpr std::string_view kNames[] = {"SerializedStreamHeader",
                                                  "ClassWithId",
                                                  "SystemClassWithMembers",
                                                  "ClassWithMembers",
                                                  "SystemClassWithMembersAndTypes",
                                                  "ClassWithMembersAndTypes",
                                                  "BinaryObjectString",
                                                  "BinaryArray",
                                                  "MemberPrimitiveTyped",
                                                  "MemberReference",
                                                  "ObjectNull",
                                                  "MessageEnd",
                                                  "BinaryLibrary",
                                                  "ObjectNullMultiple256",
                                                  "ObjectNullMultiple",
                                                  "ArraySinglePrimitive",
                                                  "ArraySingleObject",
                                                  "ArraySingleString"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

std::string_view name(BinaryType t) {
    static constexpr std::string_view kNames[] = {"Primitive",   "String",        "Object",
                                                  "SystemClass", "Class",         "ObjectArray",
                                                  "StringArray", "PrimitiveArray"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

std::string_view name(PrimitiveType t) {
    // The "?" at place 4 stands for the unassigned number and keeps the later names in line with
    // their values.
    static constexpr std::string_view kNames[] = {
        "None",  "Boolean", "Byte",     "Char",     "?",      "Decimal", "Double", "Int16", "Int32", "Int64",
        "SByte", "Single",  "TimeSpan", "DateTime", "UInt16", "UInt32",  "UInt64", "Null",  "String"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

}  // namespace nrbf
