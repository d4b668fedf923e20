#pragma once
// A generic reader of the .NET remoting binary serialization format, written apart from the game's own
// save code so the tests see the save file as an outside program would. It builds the whole object
// graph (objects by id, nulls expanded, references checked) and refuses malformed input with a message.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// A member's or element's declared type.
struct TypeInfo {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string class_name;                         // SystemClass and Class
    std::int32_t library_id = 0;                    // Class
};

struct Value {
    enum class Kind { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;  // Primitive
    // Boolean: bool; signed integers, TimeSpan and DateTime: int64; unsigned integers: uint64;
    // Single and Double: double; Char and Decimal: their text.
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string> data;
    std::int32_t id = 0;        // Object: the object named
    bool by_reference = false;  // Object: a reference record rather than a nested record
    bool typed_record = false;  // Primitive: carried by its own typed record, not raw

    bool is_null() const { return kind == Kind::Null; }
    std::optional<bool> as_bool() const;
    std::optional<std::int64_t> as_int() const;
};

struct Member {
    std::string name;
    std::optional<TypeInfo> type;  // none for the record kinds without type information
    Value value;
};

struct Object {
    enum class Kind { Class, String, Array };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    RecordType record = RecordType::ClassWithMembersAndTypes;

    // Class
    std::string class_name;
    std::optional<std::int32_t> library_id;  // none for system classes
    std::vector<Member> members;
    const Member* member(std::string_view name) const;

    // String
    std::string text;

    // Array: elements in row-major order, null runs expanded
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lower_bounds;
    TypeInfo element_type;
    std::vector<Value> elements;
};

struct Header {
    std::int32_t root_id = 0;
    std::int32_t header_id = 0;
    std::int32_t major_version = 0;
    std::int32_t minor_version = 0;
};

struct Graph {
    Header header;
    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, Object> objects;
    // Every record in stream order, nested ones included, the header first and the end last.
    std::vector<RecordType> records;
    // Legal but unusual encodings met (non-minimal length prefixes, ...), one line each.
    std::vector<std::string> notes;

    const Object* find(std::int32_t id) const;
    const Object* root() const { return find(header.root_id); }
    // The object an object value names, or null for anything else.
    const Object* deref(const Value& v) const;
};

struct Result {
    std::optional<Graph> graph;
    std::string error;  // "offset N: reason" when the stream is refused
    bool ok() const { return graph.has_value(); }
};

Result parse(std::string_view bytes);

std::string_view name(RecordType t);
std::string_view name(BinaryType t);
std::string_view name(PrimitiveType t);

}  // namespace nrbf
