// The save file, byte for byte. Expected streams are spelled out here record by record, with their own
// little-endian helpers, so a fault in the writer cannot hide behind a matching fault in the test.
#include "core/save_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <random>

#include "core_fixture.h"

using namespace core_test;

namespace {

// What the expected stream holds; defaults are a new game.
struct Expected {
    // Indexed in the order in which the record names its arrays: 0 is hit_arr, 6 is book_arr.
    // data_of and expected_stream both rely on that order.
    std::vector<std::vector<bool>> arrays =
        std::vector<std::vector<bool>>(7);  // hit, eff, obj, seen, code, door, book
    // Items, capacity and version belong together: five additions to an empty list leave capacity
    // 8 (4, then doubled) and a counter of 5. A test that changes items has to keep capacity at or
    // above their number, or restore in data_of fails.
    std::vector<int> items{0, 0, 0, 0, 0};
    int capacity = 8;
    int version = 5;
    bool resume = false, adfree = false, vip = false;
    int coins = 0, progress = 0;
    bool video = false, area = false, book = false;
    // The class name, the lengths and the item type describe the stream and not the game:
    // expected_stream writes them, data_of ignores them.
    std::string class_name = "Global+SaveData";
    std::vector<int> lengths{315, 315, 315, 315, 315, 315, 25};
    int list_item_type = 8;
    Expected() {
        for (int i = 0; i < 7; ++i)
            arrays[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(i == 6 ? 25 : 315), false);
    }
};

struct Out {
    std::string s;
    void byte(int v) { s.push_back(static_cast<char>(v & 0xFF)); }
    // Conversion to unsigned is modulo 2^32, which gives negative numbers their two's complement
    // bytes: -1 becomes FF FF FF FF, and 315 becomes 3B 01 00 00.
    void int32(std::int64_t v) {
        auto u = static_cast<std::uint32_t>(v);
        byte(static_cast<int>(u & 0xFF));
        byte(static_cast<int>((u >> 8) & 0xFF));
        byte(static_cast<int>((u >> 16) & 0xFF));
        byte(static_cast<int>(u >> 24));
    }
    void str(const std::string& t) {
        EXPECT_LT(t.size(), 128u);  // one length byte is enough for every name here
        byte(static_cast<int>(t.size()));
        s += t;
    }
};

// Writes the whole file in a single pass, so the order of the calls is the byte order. Objects are
// linked by id: an id written as a reference (9, then the id) has to match the id at the head of a
// later record. The description is not checked for consistency, which lets a test ask for a stream
// that is wrong on purpose.
std::string expected_stream(const Expected& e) {
    Out o;
    // header: type 0, root 1, header -1, version 1.0
    o.byte(0);
    o.int32(1);
    o.int32(-1);
    o.int32(1);
    o.int32(0);
    // library 2
    o.byte(12);
    o.int32(2);
    o.str("Latchkey-Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // the record, id 1
    o.byte(5);
    o.int32(1);
    o.str(e.class_name);
    // Sixteen names, then sixteen kinds, then the extra type details, then the values, each run in
    // the same member order. A new member needs its entry in the runs that apply to it, and a new
    // count here.
    o.int32(16);
    for (const char* m : {"hit_arr", "obj_eff_arr1", "obj_arr", "seen_arr", "code_arr", "door_arr",
                          "book_arr", "inv_arr", "resume", "adfree", "vip_purchased", "Coins",
                          "progress_count", "video_activated", "area_activated", "book_activated"})
        o.str(m);
    for (int t : {7, 7, 7, 7, 7, 7, 7, 3, 0, 0, 0, 0, 0, 0, 0, 0})
        o.byte(t);
    for (int i = 0; i < 7; ++i)
        o.byte(1);
    o.str("System.Collections.ArrayList");
    // One entry for each plain member from resume to book_activated: 1 where the value below is a
    // single byte, 8 for Coins and progress_count, which take four.
    for (int t : {1, 1, 1, 8, 8, 1, 1, 1})
        o.byte(t);
    o.int32(2);
    // The arrays and the list are only referred to here: ids 3 to 9 are the flag arrays, written
    // as 3 + a below, and 10 is the list.
    for (int id = 3; id <= 10; ++id) {
        o.byte(9);
        o.int32(id);
    }
    o.byte(e.resume);
    o.byte(e.adfree);
    o.byte(e.vip);
    o.int32(e.coins);
    o.int32(e.progress);
    o.byte(e.video);
    o.byte(e.area);
    o.byte(e.book);
    for (int a = 0; a < 7; ++a) {
        o.byte(15);
        o.int32(3 + a);
        o.int32(e.lengths[static_cast<std::size_t>(a)]);
        o.byte(1);
        const auto& flags = e.arrays[static_cast<std::size_t>(a)];
        // The count comes from lengths and not from the flags. With 316 the entry past the stored
        // 315 is written as 0; with 314 the last flag is left out.
        for (int i = 0; i < e.lengths[static_cast<std::size_t>(a)]; ++i)
            o.byte(i < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(i)] ? 1 : 0);
    }
    // the list, id 10, and its storage, id 11
    o.byte(4);
    o.int32(10);
    o.str("System.Collections.ArrayList");
    o.int32(3);
    o.str("_items");
    o.str("_size");
    o.str("_version");
    o.byte(5);
    o.byte(0);
    o.byte(0);
    o.byte(8);
    o.byte(8);
    o.byte(9);
    o.int32(11);
    o.int32(static_cast<std::int64_t>(e.items.size()));
    o.int32(e.version);
    o.byte(16);
    o.int32(11);
    // Storage is as long as the capacity, not as the number of items: seven items with capacity 8
    // give length 8, seven item records and one null.
    o.int32(e.capacity);
    for (int v : e.items) {
        o.byte(8);
        o.byte(e.list_item_type);
        o.int32(v);
    }
    // Slots past the last item are null, and their run takes the shortest form: nothing for 0, a
    // lone byte for 1, a one-byte count for 2 to 255, a four-byte count above that. Five items in
    // a capacity of 16 leave 11, written as 13, 11.
    int empty = e.capacity - static_cast<int>(e.items.size());
    if (empty == 1) {
        o.byte(10);
    } else if (empty >= 2 && empty <= 255) {
        o.byte(13);
        o.byte(empty);
    } else if (empty > 255) {
        o.byte(14);
        o.int32(empty);
    }
    o.byte(11);
    return o.s;
}

// Builds the same state as a SaveData, so that encode(data_of(e)) can be compared with
// expected_stream(e). It reads 315 flags from each of the first six arrays and 25 from the last,
// whatever lengths says.
Global::SaveData data_of(const Expected& e) {
    Global::SaveData d;
    Flags315* arrays[] = {&d.hit_arr, &d.obj_eff_arr1, &d.obj_arr, &d.seen_arr, &d.code_arr, &d.door_arr};
    for (int a = 0; a < 6; ++a)
        for (int i = 0; i < 315; ++i)
            arrays[a]->set(i, e.arrays[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)]);
    for (int i = 0; i < 25; ++i)
        d.book_arr.set(i, e.arrays[6][static_cast<std::size_t>(i)]);
    // restore takes capacity and counter as given, where adding the items one by one would produce
    // its own. It returns false when the items do not fit the capacity.
    EXPECT_TRUE(
        d.inv_arr.restore(std::vector<std::int32_t>(e.items.begin(), e.items.end()), e.capacity, e.version));
    d.resume = e.resume;
    d.adfree = e.adfree;
    d.vip_purchased = e.vip;
    d.Coins = e.coins;
    d.progress_count = e.progress;
    d.video_activated = e.video;
    d.area_activated = e.area;
    d.book_activated = e.book;
    return d;
}

Expected in_progress() {
    Expected e;
    e.arrays[0][10] = e.arrays[0][11] = true;  // hit
    e.arrays[1][12] = true;                    // entrance effect played
    e.arrays[2][12] = e.arrays[2][7] = e.arrays[2][314] = true;
    e.arrays[3][3] = e.arrays[3][0] = true;
    e.arrays[4][40] = true;
    e.arrays[5][2] = true;
    e.arrays[6][24] = true;
    // five zeros, then 12 and 7 added: capacity 8, 7 additions; then 7 removed and 9 added.
    e.items = {0, 0, 0, 0, 0, 12, 9};
    e.capacity = 8;
    // Five for the zeros, then one each for adding 12, adding 7, removing 7 and adding 9: removals
    // count too, so 9 goes with only 7 items.
    e.version = 9;
    e.resume = true;
    e.adfree = true;
    e.coins = 35;
    e.progress = 4;
    e.area = true;
    e.book = true;
    return e;
}

}  // namespace

struct SaveFile : CoreFixture {};

TEST_F(SaveFile, NewGameIsWrittenByteForByte) {
    make_root();
    go_live();  // first run: start-up writes the first file
    std::string bytes = read_bytes(save_path());
    EXPECT_EQ(bytes, expected_stream(Expected{}));
    // A rough check that does not lean on expected_stream: the flags alone take 6 x 315 + 25 =
    // 1915 bytes, and names and ids add several hundred.
    EXPECT_GT(bytes.size(), 2000u);
    EXPECT_LT(bytes.size(), 3000u);
}

TEST_F(SaveFile, GameInProgressIsWrittenByteForByte) {
    make_root();
    go_live();
    Global::hit_arr.set(10);
    Global::hit_arr.set(11);
    Global::obj_eff_arr1.set(12);
    for (int i : {12, 7, 314})
        Global::obj_arr.set(i);
    Global::seen_arr.set(3);
    Global::seen_arr.set(0);
    Global::code_arr.set(40);
    Global::door_arr.set(2);
    Global::book_arr.set(24);
    // These four calls take the counter from 5 to 9. The list holds seven entries at most on the
    // way, so the storage of 8 does not grow.
    Global::inv_arr.push_back(12);
    Global::inv_arr.push_back(7);
    Global::inv_arr.remove_first(7);
    Global::inv_arr.push_back(9);
    Global::resume = true;
    Global::adfree = true;
    Global::Coins = 35;
    Global::progress_count = 4;
    Global::area_activated = true;
    Global::book_activated = true;
    Global::video_activated = false;  // start-up on the desktop made the video free; undo for the record
    g->SaveGame();
    EXPECT_EQ(read_bytes(save_path()), expected_stream(in_progress()));
}

TEST_F(SaveFile, UnusedSlotsUseTheShortestNullRecord) {
    struct Case {
        int entries, capacity;
    };
    // Unused slots in these cases: 0, 0, 1, 2, 255 and 11. The first two write no null record, 7
    // of 8 the single one, and 5 of 260 the longest run whose count fits one byte.
    for (Case c : {Case{0, 0}, Case{4, 4}, Case{7, 8}, Case{6, 8}, Case{5, 260}, Case{5, 16}}) {
        Expected e;
        e.items.assign(static_cast<std::size_t>(c.entries), 3);
        e.capacity = c.capacity;
        e.version = 11;
        std::string bytes = save_file::encode(data_of(e));
        EXPECT_EQ(bytes, expected_stream(e)) << c.entries << " of " << c.capacity;
        Global::SaveData back;
        std::string error;
        ASSERT_TRUE(save_file::decode(bytes, back, error)) << error;
        EXPECT_EQ(back.inv_arr.capacity(), c.capacity);
        EXPECT_EQ(back.inv_arr.size(), c.entries);
    }
}

TEST_F(SaveFile, ListCapacityAndCounterFollowTheGrowthRule) {
    IntArrayList l;
    EXPECT_EQ(l.capacity(), 0);
    struct Step {
        int add_or_remove;  // >= 0 adds that value, -1 removes the first entry
        int capacity, version;
    };
    // Capacity changes only when an addition finds the storage full. Five additions and two
    // removals leave three entries, so 6 to 10 fill the 8 slots, and 11, the ninth entry, doubles
    // them. The counter rises by one at every step, removals included.
    for (Step s : {Step{1, 4, 1}, Step{2, 4, 2}, Step{3, 4, 3}, Step{4, 4, 4}, Step{5, 8, 5}, Step{-1, 8, 6},
                   Step{-1, 8, 7}, Step{6, 8, 8}, Step{7, 8, 9}, Step{8, 8, 10}, Step{9, 8, 11},
                   Step{10, 8, 12}, Step{11, 16, 13}}) {
        if (s.add_or_remove >= 0)
            l.push_back(s.add_or_remove);
        else
            l.remove_at(0);
        EXPECT_EQ(l.capacity(), s.capacity);
        EXPECT_EQ(l.version(), s.version);
    }
    // The counter wraps like a 32-bit integer, and a wrapped counter still saves and loads.
    IntArrayList old;
    ASSERT_TRUE(old.restore({0, 0}, 4, 2147483647));
    old.push_back(3);
    EXPECT_EQ(old.version(), -2147483647 - 1);
    Global::SaveData d;
    d.inv_arr = old;
    Global::SaveData back;
    std::string error;
    ASSERT_TRUE(save_file::decode(save_file::encode(d), back, error)) << error;
    EXPECT_EQ(back.inv_arr, old);
    // Three items in a capacity of 2, and none in a capacity of -1: both break the rule that the
    // size never exceeds the capacity.
    EXPECT_FALSE(old.restore({1, 2, 3}, 2, 0));
    EXPECT_FALSE(old.restore({}, -1, 0));
    IntArrayList fresh = IntArrayList::zeros(5);
    EXPECT_EQ(fresh.capacity(), 8);
    EXPECT_EQ(fresh.version(), 5);
    // A removal of something absent changes nothing.
    EXPECT_FALSE(fresh.remove_first(42));
    EXPECT_EQ(fresh.version(), 5);
}

TEST_F(SaveFile, StatesRoundTrip) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Expected e;
        for (auto& a : e.arrays)
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] = rng() % 5 == 0;
        e.items.clear();
        int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            e.items.push_back(static_cast<int>(rng() % 315));
        // The smallest capacity the growth rule gives for n items: 0 for none, else 4 doubled
        // until they fit, so 8 for n = 5 and 64 for n = 39.
        e.capacity = n == 0 ? 0 : 4;
        while (e.capacity < n)
            e.capacity *= 2;
        // A list with n entries has had at least n additions, so the counter is never below n.
        e.version = static_cast<int>(rng() % 1000) + n;
        e.resume = rng() % 2;
        e.adfree = rng() % 2;
        e.vip = rng() % 2;
        e.coins = static_cast<int>(rng() % 100000) - 50;
        e.progress = static_cast<int>(rng() % 60);
        e.video = rng() % 2;
        e.area = rng() % 2;
        e.book = rng() % 2;
        Global::SaveData d = data_of(e);
        std::string bytes = save_file::encode(d);
        // Checked before decoding, as a round trip alone would also pass if encode and decode
        // shared the same mistake.
        ASSERT_EQ(bytes, expected_stream(e));
        Global::SaveData back;
        std::string error;
        ASSERT_TRUE(save_file::decode(bytes, back, error)) << error;
        EXPECT_EQ(back, d);
    }
}

TEST_F(SaveFile, EveryTruncationIsRejected) {
    std::string full = expected_stream(in_progress());
    Global::SaveData untouched;
    for (std::size_t n = 0; n < full.size(); ++n) {
        Global::SaveData d = untouched;
        std::string error;
        ASSERT_FALSE(save_file::decode(std::string_view(full).substr(0, n), d, error)) << n;
        EXPECT_FALSE(error.empty());
        // A refused stream must leave no half-read fields behind, however far decode had got.
        EXPECT_EQ(d, untouched);
    }
}

TEST_F(SaveFile, ForeignOrDamagedContentIsRejected) {
    struct Case {
        const char* what;
        // change edits the description before the stream is built, poke edits the finished bytes.
        // A case sets one and leaves the other null, hence the tests before the calls.
        std::function<void(Expected&)> change;
        std::function<void(std::string&)> poke;
    };
    // in_progress has 7 items in a capacity of 8, so one more just fills the storage and its value
    // is the only thing wrong. The flag poke steps over the 10-byte head of array 3 (type 1, id 4,
    // length 4, element type 1) to its first flag. Offset 17 is the first byte after the header,
    // the type of the library record.
    std::vector<Case> cases = {
        {"another record", [](Expected& e) { e.class_name = "Other+SaveData"; }, nullptr},
        {"an array of 314", [](Expected& e) { e.lengths[2] = 314; }, nullptr},
        {"an array of 316", [](Expected& e) { e.lengths[0] = 316; }, nullptr},
        {"a book array of 24", [](Expected& e) { e.lengths[6] = 24; }, nullptr},
        {"item 315", [](Expected& e) { e.items.push_back(315); }, nullptr},
        {"item -1", [](Expected& e) { e.items.push_back(-1); }, nullptr},
        {"a list entry of another type", [](Expected& e) { e.list_item_type = 9; }, nullptr},
        {"bytes after the end", nullptr, [](std::string& s) { s.push_back('\0'); }},
        {"a flag byte of 2", nullptr,
         [](std::string& s) { s[s.find(std::string("\x0f\x03\x00\x00\x00", 5)) + 10] = 2; }},
        {"a size beyond the storage", nullptr,
         [](std::string& s) {
             // _size sits right after the reference to id 11 inside the list record.
             auto at = s.find(std::string("\x09\x0b\x00\x00\x00", 5)) + 5;
             // The low byte of _size: 7 becomes 9, one more than the 8 slots of the storage.
             s[at] = 9;
         }},
        {"no stream header", nullptr, [](std::string& s) { s[0] = 7; }},
        {"an unknown record type", nullptr, [](std::string& s) { s[17] = 99; }},
        {"a renamed member", nullptr,
         [](std::string& s) {
             auto at = s.find("Coins");
             s[at] = 'K';
         }},
        {"a huge object array length", nullptr,
         [](std::string& s) {
             auto at = s.find(std::string("\x10\x0b\x00\x00\x00", 5)) + 5;
             // The high byte of a little-endian length: 8 turns into 0x7f000008, over two billion
             // slots in a stream of a few kilobytes.
             s[at + 3] = 0x7f;
         }},
    };
    for (auto& c : cases) {
        Expected e = in_progress();
        if (c.change) c.change(e);
        std::string bytes = expected_stream(e);
        if (c.poke) c.poke(bytes);
        Global::SaveData d;
        Global::SaveData before = d;
        std::string error;
        EXPECT_FALSE(save_file::decode(bytes, d, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(d, before) << c.what;
    }
}

TEST_F(SaveFile, ALongRunOfLibraryRecordsIsReadWithoutRecursion) {
    // Extra library records before the root are legal; a file made of little else must neither
    // overflow the stack nor be misread.
    Expected e = in_progress();
    std::string stream = expected_stream(e);
    Out extra;
    // As many 7-byte records as fit within the largest file a save may be.
    const int records = static_cast<int>((save_file::kMaxFileBytes - stream.size()) / 7);
    // Ids from 100 on cannot clash with 1 to 11, which the stream itself uses. The division above
    // rounds down, so the result stays within the limit and is not refused for its size.
    for (int id = 100; id < 100 + records; ++id) {
        extra.byte(12);
        extra.int32(id);
        extra.str("L");
    }
    stream.insert(17, extra.s);  // right after the 17-byte stream header
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(stream, d, error)) << error;
    EXPECT_EQ(d, data_of(e));
    // The same run with nothing after it is a truncated stream.
    std::string only_libraries = stream.substr(0, 17 + extra.s.size());
    EXPECT_FALSE(save_file::decode(only_libraries, d, error));
    // d still holds the game decoded above, so this shows that a failed decode keeps earlier
    // contents and does not reset them.
    EXPECT_EQ(d, data_of(e));
}

TEST_F(SaveFile, NullRunsCannotClaimMemoryAcrossManyArrays) {
    // Each extra array claims 2^20 empty slots in 14 bytes; together they would ask for gigabytes.
    std::string stream = expected_stream(in_progress());
    Out extra;
    // 200 arrays of 2^20 slots are about 210 million slots from 2800 bytes, so a limit has to hold
    // for the sum and not just for one array.
    for (int id = 1000; id < 1200; ++id) {
        extra.byte(16);
        extra.int32(id);
        extra.int32(1 << 20);
        extra.byte(14);
        extra.int32(1 << 20);
    }
    // Bytes after the end record are refused anyway, so the arrays have to go in front of it to be
    // what decode stumbles over.
    stream.insert(stream.size() - 1, extra.s);  // before the message end
    Global::SaveData d;
    std::string error;
    EXPECT_FALSE(save_file::decode(stream, d, error));
    EXPECT_EQ(d, Global::SaveData{});
}

TEST_F(SaveFile, LoadReplacesTheSavedFieldsOnly) {
    write_bytes(save_path(), expected_stream(in_progress()));
    make_root();
    // Both values differ from the initial 1 and 10, so a load that reset them would show.
    Global::current_bg = 4;  // navigation is not saved
    Global::Skip_need_coins = 12;
    go_live();
    EXPECT_TRUE(Global::obj_arr[314]);
    EXPECT_TRUE(Global::book_arr[24]);
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 12, 9}));
    EXPECT_EQ(Global::inv_arr.capacity(), 8);
    EXPECT_EQ(Global::inv_arr.version(), 9);
    EXPECT_EQ(Global::Coins, 35);
    EXPECT_TRUE(Global::adfree);
    EXPECT_FALSE(Global::vip_purchased);
    EXPECT_EQ(Global::current_bg, 4);
    EXPECT_EQ(Global::Skip_need_coins, 12);
    EXPECT_TRUE(logged(lk::LogLevel::debug, "load game"));
    // Written back as loaded, the carried flags included; the desktop start-up made the video free.
    Global::video_activated = false;
    g->SaveGame();
    EXPECT_EQ(read_bytes(save_path()), expected_stream(in_progress()));
    // Saving a second time shows that a save changes nothing in the state, the list's counter
    // included.
    g->SaveGame();
    EXPECT_EQ(read_bytes(save_path()), expected_stream(in_progress()));
}

TEST_F(SaveFile, ADamagedFileIsKeptAsideAndPlayStartsFresh) {
    std::string damaged = expected_stream(in_progress());
    damaged.resize(damaged.size() / 2);
    write_bytes(save_path(), damaged);
    make_root();
    go_live();
    EXPECT_FALSE(Global::obj_arr[12]);
    EXPECT_EQ(Global::inv_arr, IntArrayList::zeros(5));
    EXPECT_EQ(Global::Coins, 0);
    EXPECT_TRUE(logged_part(lk::LogLevel::error, "not loaded"));
    // The bytes are kept as they were, and the later save must not touch them, which the same
    // check after SaveGame confirms.
    EXPECT_EQ(read_bytes(save_path() + ".bad"), damaged);
    Global::Coins = 3;
    g->SaveGame();
    EXPECT_EQ(read_bytes(save_path() + ".bad"), damaged);
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(read_bytes(save_path()), d, error)) << error;
    EXPECT_EQ(d.Coins, 3);
}

TEST_F(SaveFile, AFolderWhereTheSaveGoesIsSetAsideSoSavesWork) {
    // A directory blocks a file of the same name, so the SaveGame below can succeed only once
    // start-up has moved it.
    fs::create_directories(save_path());
    make_root();
    go_live();
    EXPECT_TRUE(logged_part(lk::LogLevel::error, "not loaded"));
    EXPECT_TRUE(fs::is_directory(save_path() + ".bad"));
    Global::Coins = 3;
    g->SaveGame();
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(read_bytes(save_path()), d, error)) << error;
    EXPECT_EQ(d.Coins, 3);
}

namespace {
// Storage whose writes fail while `full` says so, as on a full disk.
class FullStorage : public lk::FileStorage {
public:
    using FileStorage::FileStorage;
    // Shared, since the platform takes ownership of the storage: the test keeps a copy of the
    // pointer and can still fill or free the disk after the move.
    std::shared_ptr<bool> full = std::make_shared<bool>(true);

protected:
    // Fails before the base class is reached, so the file on disk stays as it was.
    bool replace_file(const std::string& path, const std::string& bytes, std::string& error) override {
        if (!*full) return FileStorage::replace_file(path, bytes, error);
        error = "No space left on device";
        return false;
    }
};
}  // namespace

TEST_F(SaveFile, AFailedWriteIsLoggedOnceWithItsReasonAndPlayGoesOn) {
    write_bytes(save_path(), expected_stream(in_progress()));
    auto storage = std::make_unique<FullStorage>(dir.string());
    auto full = storage->full;
    platform->set_storage(std::move(storage));
    settings.platform = lk::PlatformId::web;
    make_root();
    go_live();
    Global::Coins = 99;
    for (int i = 0; i < 5; ++i)
        g->SaveGame();
    auto lines = [&](const std::string& part) {
        int n = 0;
        for (auto& l : log->lines)
            n += l.text.find(part) != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines("could not write the save file " + save_path() + ": No space left on device"), 1);
    EXPECT_EQ(platform->storage().last_write_error(), "No space left on device");
    EXPECT_EQ(read_bytes(save_path()), expected_stream(in_progress()));
    // On the web a sync follows a save that worked; a failed one leaves nothing new to sync.
    EXPECT_EQ(platform->host_.count("SyncFiles"), 0);
    frame();
    EXPECT_EQ(Global::Coins, 99);

    *full = false;
    g->SaveGame();
    EXPECT_EQ(lines("the save file " + save_path() + " is written again"), 1);
    EXPECT_EQ(platform->storage().last_write_error(), "");
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(read_bytes(save_path()), d, error)) << error;
    EXPECT_EQ(d.Coins, 99);
    *full = true;
    g->SaveGame();
    // Two in total: the success in between makes the next failure worth a line again, where the
    // five in a row gave only one.
    EXPECT_EQ(lines("could not write the save file"), 2);
}

TEST_F(SaveFile, EachSaveOnTheWebIsFollowedByOneSync) {
    struct Case {
        lk::PlatformId platform;
        int syncs_per_save;
    };
    for (Case c :
         {Case{lk::PlatformId::web, 1}, Case{lk::PlatformId::desktop, 0}, Case{lk::PlatformId::android, 0}}) {
        Global::reset_class_state();
        platform->host_.calls.clear();
        settings.platform = c.platform;
        make_root();
        go_live();
        // Start-up may sync for its own first write, so only later calls are counted: two saves
        // give 2 on the web and 0 elsewhere.
        int after_start = platform->host_.count("SyncFiles");
        g->SaveGame();
        g->SaveGame();
        EXPECT_EQ(platform->host_.count("SyncFiles") - after_start, 2 * c.syncs_per_save);
    }
}

TEST_F(SaveFile, MissingFileLeavesStateAlone) {
    make_root();
    go_live();
    // Removed after start-up, which writes a file on a first run, so that LoadGame finds nothing
    // to read.
    std::filesystem::remove(save_path());
    Global::Coins = 5;
    g->LoadGame();
    EXPECT_EQ(Global::Coins, 5);
    EXPECT_TRUE(logged(lk::LogLevel::debug, "There is no save data!"));
}

TEST_F(SaveFile, AGameNameThatIsNoPlainFileNameStaysInTheDataFolder) {
    make_root();
    // Set before go_live, because start-up already writes the first file.
    g->game_name = "../outside";
    go_live();
    EXPECT_TRUE(std::filesystem::exists(save_path()));
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "outside.txt"));
    EXPECT_TRUE(logged_part(lk::LogLevel::error, "not a plain file name"));
}

TEST_F(SaveFile, ASaveThatIsNoRegularFileIsKeptAsideUnreadWithoutWaiting) {
    // Each would block the start for ever, or read without end, if it were opened as a file.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); }},
    };
    for (const auto& [kind, make] : cases) {
        world.reset();
        lk::test::fresh_process();
        // Leftovers of the round before would satisfy the checks below, and mkfifo and
        // create_symlink fail on a path that exists.
        fs::remove(save_path() + ".bad");
        fs::remove(save_path());
        make(save_path());
        make_root();
        go_live();
        EXPECT_TRUE(logged_part(lk::LogLevel::error, "it is not a regular file (" + kind + ")")) << kind;
        EXPECT_EQ(Global::inv_arr, IntArrayList::zeros(5));
        EXPECT_TRUE(fs::exists(fs::symlink_status(save_path() + ".bad"))) << kind;
        Global::Coins = 3;
        g->SaveGame();
        // symlink_status does not follow links, so a save written through a link still in place
        // would fail here.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(save_path()))) << kind;
        Global::SaveData d;
        std::string error;
        ASSERT_TRUE(save_file::decode(read_bytes(save_path()), d, error)) << error;
        EXPECT_EQ(d.Coins, 3);
    }
}

TEST_F(SaveFile, AFileTooLargeToBeASaveIsKeptAsideUnread) {
    // Zeros past the limit: refused by its size before a byte is read.
    std::string huge(static_cast<std::size_t>(save_file::kMaxFileBytes) + 1, '\0');
    write_bytes(save_path(), huge);
    make_root();
    go_live();
    EXPECT_EQ(Global::inv_arr, IntArrayList::zeros(5));
    EXPECT_TRUE(logged_part(lk::LogLevel::error, "(it is larger than 1 MiB)"));
    EXPECT_EQ(fs::file_size(save_path() + ".bad"), huge.size());
    Global::SaveData d;
    std::string error;
    EXPECT_FALSE(save_file::decode(huge, d, error));
}

TEST_F(SaveFile, AnInventoryLongerThanAGameCanHoldIsUnreadable) {
    for (int entries : {save_file::kMaxInventoryEntries, save_file::kMaxInventoryEntries + 1}) {
        Global::SaveData d;
        // A default SaveData already has five entries, so counting from 5 ends at exactly the
        // wanted number. The remainder keeps items within 0 to 314, so that only the length can be
        // refused.
        for (int i = 5; i < entries; ++i)
            d.inv_arr.add(i % 315);
        Global::SaveData back;
        std::string error;
        bool ok = save_file::decode(save_file::encode(d), back, error);
        if (entries <= save_file::kMaxInventoryEntries) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(back, d);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, "inv_arr holds more entries than a game can");
        }
    }
}

TEST_F(SaveFile, MalformedSavesStartFreshAndAreKeptAside) {
    // Every truncation of a real save, every byte flipped, and a huge count in each length field.
    const std::string real = expected_stream(in_progress());
    // With false either outcome is fine, as long as the game agrees with decode. Flips get false
    // because some still give a legal save: the low byte of Coins, 35, turns into 220.
    std::vector<std::pair<std::string, bool>> corpus;  // bytes, must be refused
    for (std::size_t n = 0; n < real.size(); ++n)
        corpus.push_back({real.substr(0, n), true});
    for (std::size_t i = 0; i < real.size(); ++i) {
        std::string flipped = real;
        flipped[i] = static_cast<char>(~flipped[i]);
        corpus.push_back({flipped, false});
    }
    for (std::size_t at : {std::size_t{1}, std::size_t{100}, real.size() / 2, real.size() - 40}) {
        std::string huge = real;
        // Writes FF FF FF 7F, which as a little-endian number is 2147483647, the largest int32.
        for (std::size_t k = 0; k < 4; ++k)
            huge[at + k] = static_cast<char>(k == 3 ? 0x7f : 0xff);
        corpus.push_back({huge, true});
    }
    for (const auto& [bytes, refused] : corpus) {
        world.reset();
        lk::test::fresh_process();
        fs::remove(save_path() + ".bad");
        write_bytes(save_path(), bytes);
        make_root();
        go_live();
        Global::SaveData d;
        std::string error;
        // decode serves as the judge of what start-up should have done with the same bytes: if it
        // reads them, the game must hold its values; if not, the file must be set aside unchanged
        // and the game be new.
        if (save_file::decode(bytes, d, error)) {
            EXPECT_FALSE(refused) << bytes.size() << " bytes read as a save";
            // A flip that leaves a legal file (a flag turned on) is a game like any other.
            EXPECT_EQ(Global::inv_arr, d.inv_arr);
            EXPECT_EQ(Global::obj_arr, d.obj_arr);
            continue;
        }
        ASSERT_EQ(read_bytes(save_path() + ".bad"), bytes) << error;
        ASSERT_EQ(Global::inv_arr, IntArrayList::zeros(5)) << error;
        ASSERT_FALSE(Global::obj_arr[12]) << error;
    }
}
