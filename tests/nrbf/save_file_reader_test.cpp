// The game's save file read back by a reader of the published binary format that shares no code with
// the game's writer: what an outside program parsing D/Escape.txt would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/register_components.h"
#include "core/core_fixture.h"
#include "core/global.h"
#include "nrbf/nrbf_reader.h"
#include "platform/core/class_state.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nrbf::BinaryType;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using nrbf::Value;

// ---------------------------------------------------------------- what Global held when it saved

struct SavedState {
    // Slots 0 to 6 line up with the first seven rows of kSaveMembers, because check_save_file uses
    // one index for both. Slots 0 to 5 hold 315 flags each and slot 6, book_arr, holds 25.
    std::array<std::vector<bool>, 7> flags;  // in the record's member order
    std::vector<std::int32_t> inv;
    // Both come from inv_arr. The capacity decides how many slots the saved _items array must
    // have, and the version must equal the saved _version.
    int capacity = 0, version = 0;
    bool resume = false, adfree = false, vip_purchased = false;
    std::int32_t coins = 0, progress_count = 0;
    bool video_activated = false, area_activated = false, book_activated = false;

    // Copying into a vector drops the length N from the type, so the 315-flag and 25-flag arrays
    // fit in the same std::array.
    template <int N>
    static std::vector<bool> bits(const FlagArray<N>& f) {
        return std::vector<bool>(f.raw().begin(), f.raw().end());
    }
    // Copies the values out of Global's statics, so the snapshot stays as it was when Global
    // changes later. Callers take it before SaveGame and compare the file with it afterwards.
    static SavedState from_global() {
        SavedState s;
        s.flags = {bits(Global::hit_arr),  bits(Global::obj_eff_arr1), bits(Global::obj_arr),
                   bits(Global::seen_arr), bits(Global::code_arr),     bits(Global::door_arr),
                   bits(Global::book_arr)};
        s.inv = Global::inv_arr.values();
        s.capacity = Global::inv_arr.capacity();
        s.version = Global::inv_arr.version();
        s.resume = Global::resume;
        s.adfree = Global::adfree;
        s.vip_purchased = Global::vip_purchased;
        s.coins = Global::Coins;
        s.progress_count = Global::progress_count;
        s.video_activated = Global::video_activated;
        s.area_activated = Global::area_activated;
        s.book_activated = Global::book_activated;
        return s;
    }
};

// For a SystemClass row, primitive stays None and check_save_file also compares the declared class
// name.
struct MemberShape {
    const char* name;
    BinaryType type;
    PrimitiveType primitive;
};

// The row order is the member order in the file, and check_save_file relies on it by number: 0 to
// 6 are the flag arrays, 7 the list, 11 and 12 the Int32s, and 8 to 10 and 13 to 15 the Booleans.
// A row added or moved here means changing those indexes too.
constexpr MemberShape kSaveMembers[] = {
    {"hit_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"obj_eff_arr1", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"obj_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"seen_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"code_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"door_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"book_arr", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
    {"inv_arr", BinaryType::SystemClass, PrimitiveType::None},
    {"resume", BinaryType::Primitive, PrimitiveType::Boolean},
    {"adfree", BinaryType::Primitive, PrimitiveType::Boolean},
    {"vip_purchased", BinaryType::Primitive, PrimitiveType::Boolean},
    {"Coins", BinaryType::Primitive, PrimitiveType::Int32},
    {"progress_count", BinaryType::Primitive, PrimitiveType::Int32},
    {"video_activated", BinaryType::Primitive, PrimitiveType::Boolean},
    {"area_activated", BinaryType::Primitive, PrimitiveType::Boolean},
    {"book_activated", BinaryType::Primitive, PrimitiveType::Boolean},
};

bool ends_with(const std::string& s, std::string_view tail) {
    // The size test must come first: with a tail longer than s, the unsigned subtraction would
    // wrap and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void check_int32(const Value& v, std::int64_t want, const std::string& what) {
    EXPECT_EQ(v.kind, Value::Kind::Primitive) << what;
    EXPECT_EQ(v.type, PrimitiveType::Int32) << what;
    // as_int gives an optional, so a value that holds no integer compares unequal and fails the
    // check instead of being dereferenced.
    EXPECT_EQ(v.as_int(), want) << what;
}

// Follows inv_arr to the list object, then the list's _items member to the backing array. An
// ASSERT here leaves only this function, so the caller has to test for a fatal failure itself.
void check_inventory(const nrbf::Graph& g, const Value& v, const SavedState& want) {
    const Object* list = g.deref(v);
    ASSERT_NE(list, nullptr) << "inv_arr names no object";
    EXPECT_EQ(list->kind, Object::Kind::Class);
    EXPECT_EQ(list->record, RecordType::SystemClassWithMembersAndTypes);
    EXPECT_EQ(list->class_name, "System.Collections.ArrayList");
    // A system class record carries no library id, unlike the root's record, which must name one.
    EXPECT_FALSE(list->library_id.has_value());
    ASSERT_EQ(list->members.size(), 3u);
    const auto& items = list->members[0];
    EXPECT_EQ(items.name, "_items");
    EXPECT_EQ(list->members[1].name, "_size");
    EXPECT_EQ(list->members[2].name, "_version");
    // The type is optional, since some record kinds carry none, and the lines below dereference
    // all three.
    ASSERT_TRUE(items.type && list->members[1].type && list->members[2].type);
    EXPECT_EQ(items.type->type, BinaryType::ObjectArray);
    for (int i : {1, 2}) {
        EXPECT_EQ(list->members[i].type->type, BinaryType::Primitive) << list->members[i].name;
        EXPECT_EQ(list->members[i].type->primitive, PrimitiveType::Int32) << list->members[i].name;
    }
    // _size counts the entries in use, while the length of _items is the capacity. A new game has
    // _size 5 and eight slots.
    check_int32(list->members[1].value, static_cast<std::int64_t>(want.inv.size()), "_size");
    check_int32(list->members[2].value, want.version, "_version");

    const Object* arr = g.deref(items.value);
    ASSERT_NE(arr, nullptr) << "_items names no object";
    EXPECT_EQ(arr->kind, Object::Kind::Array);
    EXPECT_EQ(arr->record, RecordType::ArraySingleObject);
    ASSERT_EQ(arr->elements.size(), static_cast<std::size_t>(want.capacity));
    // The loop runs over the slots in the file, so with fewer slots than entries it would end
    // early and leave the last entries unchecked.
    ASSERT_GE(arr->elements.size(), want.inv.size());
    for (std::size_t i = 0; i < arr->elements.size(); ++i) {
        const Value& e = arr->elements[i];
        // Slots in use hold Int32s even when the number is 0, and the rest must be null. In a new
        // game slots 0 to 4 are typed zeros and slots 5 to 7 are nulls.
        if (i < want.inv.size()) {
            check_int32(e, want.inv[i], "_items[" + std::to_string(i) + "]");
            // The array is declared as holding objects, so each number must bring its own type in
            // a typed record. A raw Int32 would have nothing to say what it is.
            EXPECT_TRUE(e.typed_record) << i;
        } else {
            EXPECT_TRUE(e.is_null()) << "_items[" << i << "] past _size";
        }
    }
}

// Every property of the save file an outside reader depends on, against what Global held.
void check_save_file(const std::string& bytes, const SavedState& want) {
    auto r = nrbf::parse(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    const nrbf::Graph& g = *r.graph;
    // Notes do not make the parse fail, but here each one counts as a failure: the game's file
    // must use the usual encodings, not merely legal ones.
    for (auto& n : g.notes)
        ADD_FAILURE() << "unusual encoding: " << n;

    EXPECT_EQ(g.header.root_id, 1);
    // front() and back() are undefined on an empty vector, and a header and an end record make at
    // least two.
    ASSERT_GE(g.records.size(), 2u);
    EXPECT_EQ(g.records.front(), RecordType::SerializedStreamHeader);
    EXPECT_EQ(g.records.back(), RecordType::MessageEnd);
    EXPECT_EQ(std::count(g.records.begin(), g.records.end(), RecordType::MessageEnd), 1);
    ASSERT_FALSE(bytes.empty());
    // Looks at the raw byte as well as the parsed records, so the check does not depend on how the
    // reader treats the end of the stream. 11 is MessageEnd.
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 11) << "the end record is the last byte";

    const Object* root = g.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, Object::Kind::Class);
    EXPECT_EQ(root->record, RecordType::ClassWithMembersAndTypes);
    EXPECT_EQ(root->class_name, "Global+SaveData");
    // The id is dereferenced on the next line, and at() further down would throw if the library
    // had not been defined.
    ASSERT_TRUE(root->library_id.has_value());
    ASSERT_TRUE(g.libraries.count(*root->library_id));
    // Only the tail of the library string is compared, so the assembly name in front of the first
    // comma can be anything.
    EXPECT_TRUE(ends_with(g.libraries.at(*root->library_id),
                          ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"))
        << g.libraries.at(*root->library_id);

    // Both sides are indexed by the same i below, and members up to number 15 are read by fixed
    // index later, so a wrong count has to stop the check here.
    ASSERT_EQ(root->members.size(), std::size(kSaveMembers));
    for (std::size_t i = 0; i < root->members.size(); ++i) {
        const auto& m = root->members[i];
        const auto& shape = kSaveMembers[i];
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(m.name, shape.name);
        ASSERT_TRUE(m.type.has_value());
        EXPECT_EQ(m.type->type, shape.type);
        EXPECT_EQ(m.type->primitive, shape.primitive);
        if (shape.type == BinaryType::SystemClass) {
            EXPECT_EQ(m.type->class_name, "System.Collections.ArrayList");
        }
    }

    for (std::size_t i = 0; i < want.flags.size(); ++i) {
        SCOPED_TRACE(kSaveMembers[i].name);
        const Object* arr = g.deref(root->members[i].value);
        ASSERT_NE(arr, nullptr);
        EXPECT_EQ(arr->kind, Object::Kind::Array);
        EXPECT_EQ(arr->record, RecordType::ArraySinglePrimitive);
        EXPECT_EQ(arr->element_type.primitive, PrimitiveType::Boolean);
        // Index 6 is book_arr with 25 flags; the other six have 315. The vector must have exactly
        // one length, which also rules out an array of higher rank.
        ASSERT_EQ(arr->lengths, std::vector<std::int32_t>{i == 6 ? 25 : 315});
        // The loop below indexes the expected flags by the file's element count, so the two sizes
        // have to agree first.
        ASSERT_EQ(arr->elements.size(), want.flags[i].size());
        for (std::size_t k = 0; k < arr->elements.size(); ++k)
            EXPECT_EQ(arr->elements[k].as_bool(), want.flags[i][k]) << "flag " << k;
    }

    // Without this wrapper a fatal failure inside check_inventory would only end that function,
    // and the checks below would carry on.
    ASSERT_NO_FATAL_FAILURE(check_inventory(g, root->members[7].value, want));

    const bool bools[] = {want.resume,          want.adfree,         want.vip_purchased,
                          want.video_activated, want.area_activated, want.book_activated};
    // Pairs with bools by position: bools[3] is video_activated and belongs to member 13. The jump
    // from 10 to 13 passes over the two Int32 members, which are checked separately.
    const std::size_t bool_members[] = {8, 9, 10, 13, 14, 15};
    for (std::size_t i = 0; i < std::size(bools); ++i)
        EXPECT_EQ(root->members[bool_members[i]].value.as_bool(), bools[i])
            << kSaveMembers[bool_members[i]].name;
    check_int32(root->members[11].value, want.coins, "Coins");
    check_int32(root->members[12].value, want.progress_count, "progress_count");

    // Every object in the file belongs to the record: the root, seven flag arrays, the list and its items.
    EXPECT_EQ(g.objects.size(), 10u);
}

// Written out by hand and not read from Global, so a wrong starting state in the game shows up as
// a mismatch. Fields not set here keep their zero or false defaults.
SavedState new_game() {
    SavedState s;
    for (std::size_t i = 0; i < s.flags.size(); ++i)
        s.flags[i].assign(i == 6 ? 25 : 315, false);
    // Five entries with capacity 8 and version 5 are what a .NET ArrayList has after five Adds to
    // an empty list: the capacity goes to 4 and then doubles to 8, and the version rises by one
    // per Add.
    s.inv = {0, 0, 0, 0, 0};
    s.capacity = 8;
    s.version = 5;
    return s;
}

std::string content_dir() {
    return std::string(LATCHKEY_SOURCE_DIR) + "/content";
}

// The prefix and a different name for each use keep these directories apart, so no test reads a
// save file left by another.
fs::path fresh_dir(const std::string& name) {
    return fs::path(lk::test::fresh_temp_dir("nrbf_" + name));
}

// ---------------------------------------------------------------- a new game, written by the game

TEST(SaveFileReader, NewGameInProcessAndItsStateOneSecondOn) {
    // Global's state is static and outlives a test, so it is reset before the session is created.
    // Otherwise values from an earlier test could end up in the file that is compared with
    // new_game().
    lk::reset_all_class_state();
    Global::reset_class_state();
    lk::register_all_components();
    fs::path data = fresh_dir("session");
    lk::SessionConfig cfg;
    cfg.headless = true;
    cfg.content_dir = content_dir();
    cfg.scene_path = content_dir() + "/scenes/main.json";
    cfg.settings.data_dir = data.string();
    auto start = lk::GameSession::create(cfg);
    // Prints the first start-up error, if there is one, in place of a bare null session.
    ASSERT_TRUE(start.session) << (start.errors.empty() ? "" : start.errors[0]);
    for (int i = 0; i < 60; ++i)
        start.session->step_frame();
    // Start-up wrote the new game; the state may have moved on since, so save it again to compare.
    std::string path = (data / "Escape.txt").string();
    std::string bytes = core_test::read_bytes(path);
    ASSERT_FALSE(bytes.empty()) << "no save file written";
    // Compared with the fixed new-game values and not with Global, which may have changed during
    // the sixty frames.
    check_save_file(bytes, new_game());
    Global* g = Global::find(start.session->world());
    ASSERT_NE(g, nullptr);
    // Taken before SaveGame, so the file is held against what Global contained going into the
    // save.
    SavedState now = SavedState::from_global();
    g->SaveGame();
    check_save_file(core_test::read_bytes(path), now);
}

// Runs the built program as a separate process. Its Global cannot be reached from here, so the
// file can only be compared with the fixed new-game state.
TEST(SaveFileReader, NewGameFromTheProgram) {
    fs::path data = fresh_dir("program");
    // The paths are quoted so that spaces in them survive the shell. Both output streams go to
    // out.txt, which the next assertion prints if the program exits with anything but 0.
    std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --data-dir \"" + data.string() +
                      "\" --seconds 1 > \"" + (data / "out.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << core_test::read_bytes((data / "out.txt").string());
    std::string bytes = core_test::read_bytes((data / "Escape.txt").string());
    ASSERT_FALSE(bytes.empty()) << "no save file written";
    check_save_file(bytes, new_game());
}

// ---------------------------------------------------------------- games in progress

struct InProgress : core_test::CoreFixture {};

// Each case sets Global's statics directly, saves through the fixture's g and reads the file back.
// The root is built once for the whole table, and only the class state is reset between cases.
TEST_F(InProgress, SaveGameWritesGlobalsState) {
    make_root();
    go_live();
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"flags at both ends and two items",
         [] {
             // 0 and 314 are the first and last of the 315 flags, and 24 below is the last of the
             // 25 book flags, so an array written one short or shifted by one is noticed.
             for (int n : {0, 12, 314})
                 Global::obj_arr.set(n);
             Global::hit_arr.set(5);
             Global::obj_eff_arr1.set(7);
             Global::seen_arr.set(100);
             Global::code_arr.set(200);
             Global::door_arr.set(3);
             Global::book_arr.set(0);
             Global::book_arr.set(24);
             Global::inv_arr.add(12);
             Global::inv_arr.add(7);
             Global::Coins = 35;
             Global::progress_count = 4;
             Global::resume = true;
         }},
        {"list grown past its capacity, entries removed, extreme numbers",
         [] {
             for (int item = 20; item < 29; ++item)
                 Global::inv_arr.add(item);
             Global::inv_arr.remove_first(0);
             Global::inv_arr.remove_at(3);
             // Tests the sign and the full width of the Int32s: -1 is four FF bytes and would come
             // back as 4294967295 if read as unsigned. INT_MAX here and INT_MIN in the next case
             // cover both ends of the range.
             Global::Coins = -1;
             Global::progress_count = INT_MAX;
             Global::adfree = true;
             Global::vip_purchased = true;
             Global::video_activated = true;
             Global::area_activated = true;
             Global::book_activated = true;
         }},
        {"every door open, list emptied",
         [] {
             for (int n = 0; n < Flags315::length; ++n)
                 Global::door_arr.set(n);
             // Sets 0, 2, 4 up to 24, thirteen of the 25 flags. The alternating pattern shows a
             // shift by one, which the all-true door array above would mostly hide.
             for (int n = 0; n < Flags25::length; n += 2)
                 Global::book_arr.set(n);
             // With no entries left, check_inventory expects _size 0 and a null in every slot the
             // list still has.
             Global::inv_arr.clear();
             Global::Coins = INT_MIN;
         }},
        {"list never used", [] { Global::inv_arr = IntArrayList(); }},
        // Runs of more than 255 nulls.
        {"list grown to 300 entries, then cut to 2",
         [] {
             for (int item = 0; item < 295; ++item)
                 Global::inv_arr.add(item);
             // The array is saved at full capacity, so the slots freed here become nulls after the
             // two remaining entries. ObjectNullMultiple256 holds its count in one byte, so a run
             // this long needs another record or several.
             while (Global::inv_arr.size() > 2)
                 Global::inv_arr.remove_at(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts Global back to the same start for each case, so flags set by one case do not carry
        // into the next.
        Global::reset_class_state();
        c.set();
        SavedState want = SavedState::from_global();
        g->SaveGame();
        check_save_file(core_test::read_bytes(save_path()), want);
    }
}

// ---------------------------------------------------------------- the reader on hand-made streams

// Little-endian stream builder.
struct Bytes {
    std::string s;
    // Keeps only the low byte of b. Like the other builders it returns the object itself, so a
    // record can be written as one chain.
    Bytes& u8(int b) {
        s.push_back(static_cast<char>(b));
        return *this;
    }
    // Writes the low four bytes, lowest first. The cast to unsigned makes the shifts well defined
    // for negative numbers: -1 gives FF FF FF FF.
    Bytes& i32(std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<int>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // For example, -2 gives FE FF and -32768 gives 00 80.
    Bytes& i16(int v) {
        u8(v & 0xFF);
        return u8((v >> 8) & 0xFF);
    }
    Bytes& f64(double d) {
        std::uint64_t bits;
        // Copies the bit pattern and then shifts it out, so the order is little-endian on every
        // host. 2.5 is 0x4004000000000000 and is written as six zero bytes, then 04 40.
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<int>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    // The length prefix has seven bits per byte, lowest first, with the high bit set while more
    // follow: 300 becomes AC 02. It counts bytes, not characters. The do loop runs at least once,
    // so an empty string still gets its single 00 byte.
    Bytes& str(std::string_view text) {
        std::size_t n = text.size();
        do {
            u8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        s.append(text);
        return *this;
    }
    // Adds bytes without a length prefix, for raw array elements and for prefixes that str would
    // never produce.
    Bytes& raw(std::string_view b) {
        s.append(b);
        return *this;
    }
    // Seventeen bytes: the record type, then the root id, header id -1 and version 1.0 as four
    // Int32s.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& end() { return u8(11); }
};

TEST(NrbfReader, ReadsClassesStringsReferencesAndReusedLayouts) {
    // At 300 bytes it needs a two-byte length prefix, which the shorter strings here do not.
    std::string long_text(300, 'x');
    Bytes b;
    b.header().u8(12).i32(2).str("Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Outer { int a; Point b; string c; } with its types
    b.u8(5).i32(1).str("Outer").i32(3).str("a").str("b").str("c");
    // First one type byte per member: Primitive, Class, String. Then the extra details in the same
    // order: Int32 for a, the class name and library 2 for b, nothing for c. The last 2 is the
    // library of Outer itself.
    b.u8(0).u8(4).u8(1).u8(8).str("Point").i32(2).i32(2);
    // The value of a follows raw, with no record byte, because its type was declared above.
    b.i32(-7);
    // b: a nested Point without types, its members as typed records
    b.u8(3).i32(3).str("Point").i32(2).str("x").str("y").i32(2);
    // This record declares no member types, so each value brings its own: x is a typed Int32 of 1
    // and y a typed Double of 2.5.
    b.u8(8).u8(8).i32(1).u8(8).u8(6).f64(2.5);
    // Member c points ahead to string 4, which is only defined after the root is complete, so a
    // reference cannot be checked at the moment it is read.
    b.u8(9).i32(4);
    // A second Point reusing the first one's layout
    b.u8(1).i32(5).i32(3).u8(8).u8(8).i32(3).u8(10);
    b.u8(6).i32(4).str("h\xC3\xA9llo");
    b.u8(6).i32(6).str(long_text);
    b.end();

    auto r = nrbf::parse(b.s);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& g = *r.graph;
    EXPECT_TRUE(g.notes.empty());
    const Object* root = g.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->class_name, "Outer");
    EXPECT_EQ(root->library_id, 2);
    ASSERT_EQ(root->members.size(), 3u);
    EXPECT_EQ(root->members[0].value.as_int(), -7);
    EXPECT_FALSE(root->members[0].value.typed_record);
    EXPECT_EQ(root->members[1].type->class_name, "Point");

    const Object* p = g.deref(root->members[1].value);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(root->members[1].value.by_reference);
    EXPECT_EQ(p->id, 3);
    // A record without type information must leave the type empty rather than fill one in from the
    // value.
    EXPECT_FALSE(p->members[0].type.has_value());
    EXPECT_EQ(p->member("x")->value.as_int(), 1);
    EXPECT_EQ(std::get<double>(p->member("y")->value.data), 2.5);

    const Object* s = g.deref(root->members[2].value);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(root->members[2].value.by_reference);
    EXPECT_EQ(s->text, "h\xC3\xA9llo");

    const Object* q = g.find(5);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->record, RecordType::ClassWithId);
    EXPECT_EQ(q->class_name, "Point");
    // Object 5's own record holds only its id and the id of object 3, so its class name, library
    // and member names all have to come from object 3.
    EXPECT_EQ(q->library_id, 2);
    EXPECT_EQ(q->member("x")->value.as_int(), 3);
    EXPECT_TRUE(q->member("y")->value.is_null());
    EXPECT_EQ(g.find(6)->text, long_text);
}

TEST(NrbfReader, ReadsEveryArrayKindWithNullRunsExpanded) {
    Bytes b;
    b.header();
    // A system class without types: after the two names the values follow as full records, with
    // neither type bytes nor a library id.
    b.u8(2).i32(1).str("Sys").i32(2).str("grid").str("names");
    // grid: a 2 x 3 rectangular array of Int16
    b.u8(7).i32(2).u8(2).i32(2).i32(2).i32(3).u8(0).u8(7);
    // Six raw Int16s fill the 2 x 3 grid row by row, so -4 is the first cell of the second row.
    for (int v : {1, -2, 3, -4, 5, -32768})
        b.i16(v);
    b.u8(9).i32(3);
    // Five elements from four records and one nested string: "a" as object 4, a run of two nulls,
    // a reference back to 4, and a single null, so 1 + 2 + 1 + 1 fills the length exactly.
    b.u8(17).i32(3).i32(5).u8(6).i32(4).str("a").u8(13).u8(2).u8(9).i32(4).u8(10);
    // Record 14 takes a four-byte count, so one run covers 299 elements and the typed Boolean
    // lands at index 299.
    b.u8(16).i32(6).i32(300).u8(14).i32(299).u8(8).u8(1).u8(1);
    // The length 3 counts characters, not bytes: they take one, two and three bytes in UTF-8.
    b.u8(15).i32(7).i32(3).u8(3).raw("a\xC3\xA9\xE2\x82\xAC");
    // The explicit length 16 is needed because the literal contains zero bytes; without it the
    // string would stop after nine. The two Int64s are -1 and 1.
    b.u8(15).i32(8).i32(2).u8(9).raw(std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\0\0\0\0\0\0\0", 16));
    // A single-dimension array with a lower bound of 5
    b.u8(7).i32(9).u8(3).i32(1).i32(1).i32(5).u8(1).u8(6).i32(10).str("z");
    b.end();

    auto r = nrbf::parse(b.s);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& g = *r.graph;
    const Object* grid = g.deref(g.root()->member("grid")->value);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->shape, nrbf::ArrayShape::Rectangular);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 3}));
    std::vector<std::int64_t> cells;
    for (auto& e : grid->elements)
        cells.push_back(*e.as_int());
    EXPECT_EQ(cells, (std::vector<std::int64_t>{1, -2, 3, -4, 5, -32768}));

    const Object* names = g.deref(g.root()->member("names")->value);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->elements.size(), 5u);
    EXPECT_EQ(g.deref(names->elements[0])->text, "a");
    EXPECT_TRUE(names->elements[1].is_null());
    EXPECT_TRUE(names->elements[2].is_null());
    EXPECT_EQ(names->elements[3].id, 4);
    EXPECT_TRUE(names->elements[3].by_reference);
    EXPECT_TRUE(names->elements[4].is_null());

    const Object* objs = g.find(6);
    ASSERT_EQ(objs->elements.size(), 300u);
    // ASSERT stops at the first wrong element, so a misread run does not print hundreds of
    // failures.
    for (std::size_t i = 0; i < 299; ++i)
        ASSERT_TRUE(objs->elements[i].is_null()) << i;
    EXPECT_EQ(objs->elements[299].as_bool(), true);

    const Object* chars = g.find(7);
    ASSERT_EQ(chars->elements.size(), 3u);
    EXPECT_EQ(std::get<std::string>(chars->elements[1].data), "\xC3\xA9");
    EXPECT_EQ(std::get<std::string>(chars->elements[2].data), "\xE2\x82\xAC");

    EXPECT_EQ(g.find(8)->elements[0].as_int(), -1);
    EXPECT_EQ(g.find(8)->elements[1].as_int(), 1);

    const Object* offset = g.find(9);
    // The lower bound is kept apart from the elements, which are still stored from index 0.
    EXPECT_EQ(offset->lower_bounds, std::vector<std::int32_t>{5});
    EXPECT_EQ(g.find(10)->text, "z");
}

// ---------------------------------------------------------------- malformed streams

std::string a_save_file() {
    // The static makes the game run once per process, on the first call. Later calls, from
    // whichever test, get a copy of the same bytes.
    static const std::string bytes = [] {
        lk::reset_all_class_state();
        Global::reset_class_state();
        lk::register_all_components();
        fs::path data = fresh_dir("malformed");
        lk::SessionConfig cfg;
        cfg.content_dir = content_dir();
        cfg.scene_path = content_dir() + "/scenes/main.json";
        cfg.settings.data_dir = data.string();
        auto start = lk::GameSession::create(cfg);
        // A session that failed to start is not reported here, so each caller checks the bytes
        // before using them.
        if (start.session) start.session->step_frame();
        return core_test::read_bytes((data / "Escape.txt").string());
    }();
    return bytes;
}

TEST(NrbfReader, RefusesTheSaveFileCutAnywhere) {
    std::string bytes = a_save_file();
    // The whole file has to be accepted first, or the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(nrbf::parse(bytes).ok());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto r = nrbf::parse(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(r.ok()) << "cut at " << n;
        ASSERT_FALSE(r.error.empty());
    }
    // The end record must also be the last byte: a stray zero after it is refused, and so is a
    // second end record.
    EXPECT_FALSE(nrbf::parse(bytes + '\0').ok());
    EXPECT_FALSE(nrbf::parse(bytes + '\x0B').ok());
}

TEST(NrbfReader, RefusesTheSaveFileWithAWrongRecordType) {
    std::string bytes = a_save_file();
    ASSERT_FALSE(bytes.empty());
    // The record after the header and the library is the root's.
    auto lib_len = static_cast<unsigned char>(bytes[22]);
    // The offset below allows one byte for the prefix, which holds only for names shorter than 128
    // bytes.
    ASSERT_LT(lib_len, 0x80) << "library name needs a longer prefix";
    // The header's 17 bytes, the library's record byte, its four-byte id, the one-byte prefix and
    // the name. A 60-byte name would put the root's record at 83.
    const std::size_t root_at = 17 + 1 + 4 + 1 + lib_len;
    // Confirms that both offsets point at record types, so the cases below change the bytes they
    // mean to change.
    ASSERT_EQ(bytes[17], 12);
    ASSERT_EQ(bytes[root_at], 5);
    // Some values are unknown record types and others are known ones in the wrong place. Type 4 at
    // the root, for instance, has no library id, so everything after the member types would be
    // read four bytes out of step.
    const struct {
        std::size_t at;
        int value;
    } cases[] = {
        {0, 5},
        {0, 11},
        {0, 0x63},
        {17, 0x2A},
        {root_at, 4},
        {root_at, 9},
        {root_at, 21},
        {root_at, 0xFF},
        {bytes.size() - 1, 10},
        {bytes.size() - 1, 12},
        {bytes.size() - 1, 22},
    };
    for (const auto& c : cases) {
        std::string bad = bytes;
        bad[c.at] = static_cast<char>(c.value);
        auto r = nrbf::parse(bad);
        EXPECT_FALSE(r.ok()) << "byte " << c.at << " = " << c.value;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(NrbfReader, EveryChangedByteIsReadOrRefusedWithoutHarm) {
    std::string bytes = a_save_file();
    ASSERT_FALSE(bytes.empty());
    // Either outcome is accepted at every position, as many changes, such as another flag value,
    // still give a valid file. What must hold is that an accepted stream has its root and a
    // refused one gives a message.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (int v : {0x00, 0x01, 0x0B, 0x7F, 0x80, 0xFF}) {
            std::string bad = bytes;
            bad[at] = static_cast<char>(v);
            auto r = nrbf::parse(bad);
            if (r.ok()) {
                ASSERT_NE(r.graph->root(), nullptr) << at;
            } else {
                ASSERT_FALSE(r.error.empty()) << at;
            }
        }
}

TEST(NrbfReader, RefusesMalformedStreams) {
    // Returns a new builder by value, so each case extends its own stream.
    auto with_header = [](std::int32_t root = 1) {
        Bytes b;
        b.header(root);
        return b;
    };
    // One object: class "C" with a single Int32 member.
    auto simple = [&](std::int32_t root = 1) {
        // Only the header's root id varies while the object keeps id 1, so simple(9) names a root
        // that does not exist.
        auto b = with_header(root);
        b.u8(4).i32(1).str("C").i32(1).str("m").u8(0).u8(8).i32(42);
        return b;
    };
    // Each class has one Object member whose value is the next class, and none is ever finished.
    // The reader has to refuse on depth before it runs out of bytes, or the reason would be
    // "ends".
    std::string deep = with_header().s;
    for (int i = 0; i < 1000; ++i)
        deep += Bytes().u8(4).i32(i + 1).str("N").i32(1).str("n").u8(2).s;
    const struct {
        const char* name;
        // The chains build on a temporary, and its string is copied here before the temporary goes
        // away. In the "past 2^31" prefix, four FF bytes give 2^28 - 1 and the fifth, 08, adds
        // 2^31, which no Int32 can hold.
        std::string bytes;
        // A piece of text the error must contain, which shows that the stream was refused for its
        // own defect and not some other. Rewording a message in the reader means updating it here.
        const char* reason;
    } cases[] = {
        {"empty", "", "ends"},
        {"no end record", simple().s, "ends"},
        {"starts with an end record", Bytes().end().s, "header"},
        {"format version 2.0", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().s, "version"},
        {"root not in the stream", simple(9).end().s, "root"},
        {"bytes after the end", simple().end().u8(0).s, "after the end"},
        {"unknown record type", simple().u8(0x2A).end().s, "unknown record"},
        {"method call record", simple().u8(21).end().s, "unknown record"},
        {"value record at top level", simple().u8(8).u8(8).i32(1).end().s, "outside any object"},
        {"reference to nothing",
         with_header().u8(4).i32(1).str("C").i32(1).str("m").u8(2).u8(9).i32(77).end().s, "reference"},
        {"id defined twice", simple().u8(6).i32(1).str("s").end().s, "twice"},
        {"object id 0", with_header().u8(6).i32(0).str("s").end().s, "id 0"},
        {"layout not defined", with_header().u8(1).i32(1).i32(5).end().s, "layout"},
        {"library not defined", with_header().u8(5).i32(1).str("C").i32(0).i32(3).end().s, "library"},
        {"library defined twice", with_header().u8(12).i32(2).str("L").u8(12).i32(2).str("M").end().s,
         "twice"},
        {"negative array length", with_header().u8(15).i32(1).i32(-1).u8(8).end().s, "negative"},
        {"array past the end", with_header().u8(15).i32(1).i32(1000).u8(1).end().s, "past the end"},
        {"huge null run", with_header().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end().s,
         "too large"},
        {"null run past the array", with_header().u8(16).i32(1).i32(2).u8(13).u8(3).end().s, "null run"},
        {"empty null run", with_header().u8(16).i32(1).i32(2).u8(13).u8(0).u8(13).u8(2).end().s, "empty"},
        {"null run as a member",
         with_header().u8(4).i32(1).str("C").i32(1).str("m").u8(2).u8(13).u8(1).end().s, "null run"},
        {"Boolean byte 2", with_header().u8(15).i32(1).i32(1).u8(1).u8(2).end().s, "Boolean"},
        {"array of primitive type 4", with_header().u8(15).i32(1).i32(1).u8(4).u8(0).end().s,
         "primitive type"},
        {"array of primitive type String", with_header().u8(15).i32(1).i32(1).u8(18).u8(0).end().s,
         "primitive type"},
        {"typed Null value", with_header().u8(16).i32(1).i32(1).u8(8).u8(17).end().s, "primitive type"},
        {"binary type 8", with_header().u8(4).i32(1).str("C").i32(1).str("m").u8(8).end().s, "binary type"},
        {"array shape 6", with_header().u8(7).i32(1).u8(6).i32(1).i32(0).u8(2).end().s, "shape"},
        {"single array of rank 2", with_header().u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(2).end().s,
         "rank"},
        {"length prefix of six bytes", with_header().u8(6).i32(1).raw("\xFF\xFF\xFF\xFF\xFF\x01").end().s,
         "length prefix"},
        {"length prefix past 2^31", with_header().u8(6).i32(1).raw("\xFF\xFF\xFF\xFF\x08").end().s,
         "length prefix"},
        {"string not UTF-8", with_header().u8(6).i32(1).str("\xC3\x28").end().s, "UTF-8"},
        {"overlong UTF-8", with_header().u8(6).i32(1).str("\xC0\xAF").end().s, "UTF-8"},
        {"string member holding a class",
         with_header().u8(4).i32(1).str("C").i32(1).str("m").u8(1).u8(4).i32(2).str("D").i32(0).end().s,
         "declared"},
        {"Boolean array member holding Int32s",
         with_header()
             .u8(4)
             .i32(1)
             .str("C")
             .i32(1)
             .str("m")
             .u8(7)
             .u8(1)
             .u8(9)
             .i32(2)
             .u8(15)
             .i32(2)
             .i32(1)
             .u8(8)
             .i32(5)
             .end()
             .s,
         "declared"},
        {"records nested 1000 deep", deep, "nested too deeply"},
        {"end record as a member", with_header().u8(4).i32(1).str("C").i32(1).str("m").u8(2).end().s,
         "inside an object"},
    };
    for (const auto& c : cases) {
        auto r = nrbf::parse(c.bytes);
        // EXPECT rather than ASSERT, so one stream wrongly accepted does not hide the results of
        // the cases after it.
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

}  // namespace
