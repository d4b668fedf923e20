#pragma once
// The generic reader of the .NET remoting binary format: every record of a stream, kept by object id,
// with nothing known of what the objects mean (core/save_file.cpp reads the save record from them).
// Outside input: every length is checked against the bytes left, nesting is bounded, and the object
// array slots of a whole stream share one budget, so no file can claim much memory or stack.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/byte_io.h"

namespace binary_graph {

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

class GraphReader {
public:
    explicit GraphReader(std::string_view bytes) : r_(bytes) {}

    // Reads the whole stream; false with `error` set at the first fault.
    bool read(std::string& error);

    std::int32_t root() const { return root_; }
    const Object* object(std::int32_t id) const {
        auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : &it->second;
    }

private:
    bool fail(std::string& error, std::string why);
    bool truncated(std::string& error);
    bool primitive(std::uint8_t type, Value& v, std::string& error);
    bool add_object(std::int32_t id, Object o, std::string& error);
    bool class_info(ClassLayout& layout, std::int32_t& id, std::string& error);
    bool member_types(ClassLayout& layout, std::string& error);
    bool class_values(std::int32_t id, const ClassLayout& layout, int depth, std::string& error);
    // Reads one record. Object records are stored and give a reference; a null run gives a null
    // value whose `number` is the count.
    bool record(Value& v, bool& end, int depth, std::string& error);

    ByteReader r_;
    std::int32_t root_ = 0;
    std::map<std::int32_t, Object> objects_;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, ClassLayout> layouts_;
    std::int32_t slot_budget_ = 1 << 20;  // object array slots left for the whole stream
};

}  // namespace binary_graph
