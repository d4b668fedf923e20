#pragma once
// The saved part of the game's state, in the save file's member order. Its member table (each member
// once, with its name) drives the file's member list, encode, decode and the replay probe; SaveGame
// and LoadGame copy the record whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/flag_array.h"
#include "core/int_array_list.h"

struct SaveRecord {
    Flags315 hit_arr;
    Flags315 obj_eff_arr1;
    Flags315 obj_arr;
    Flags315 seen_arr;
    Flags315 code_arr;
    Flags315 door_arr;
    Flags25 book_arr;
    IntArrayList inv_arr = IntArrayList::zeros(5);
    bool resume = false;
    bool adfree = false;
    bool vip_purchased = false;
    std::int32_t Coins = 0;
    std::int32_t progress_count = 0;
    bool video_activated = false;
    bool area_activated = false;
    bool book_activated = false;

    friend bool operator==(const SaveRecord&, const SaveRecord&) = default;

    // Calls f(name, member) for every member, in file order. `Self` is SaveRecord or const SaveRecord.
    template <class Self, class F>
    static void for_each_member(Self& r, F&& f) {
        f(std::string_view("hit_arr"), r.hit_arr);
        f(std::string_view("obj_eff_arr1"), r.obj_eff_arr1);
        f(std::string_view("obj_arr"), r.obj_arr);
        f(std::string_view("seen_arr"), r.seen_arr);
        f(std::string_view("code_arr"), r.code_arr);
        f(std::string_view("door_arr"), r.door_arr);
        f(std::string_view("book_arr"), r.book_arr);
        f(std::string_view("inv_arr"), r.inv_arr);
        f(std::string_view("resume"), r.resume);
        f(std::string_view("adfree"), r.adfree);
        f(std::string_view("vip_purchased"), r.vip_purchased);
        f(std::string_view("Coins"), r.Coins);
        f(std::string_view("progress_count"), r.progress_count);
        f(std::string_view("video_activated"), r.video_activated);
        f(std::string_view("area_activated"), r.area_activated);
        f(std::string_view("book_activated"), r.book_activated);
    }
    // How many members the table lists.
    static std::size_t member_count() {
        const SaveRecord r;
        std::size_t n = 0;
        for_each_member(r, [&](std::string_view, const auto&) { ++n; });
        return n;
    }
};
