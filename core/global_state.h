#pragma once
// Global's class-wide state, one small struct per concern, each member at its initial value. Each
// group's member table (every member once, with its name) is what the replay probe reads by name, so
// a member added to a group and its table is readable by replays with no other edit.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/save_record.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"

// Where the player is and what may move: the views, the input gate, the inventory bar's motion.
struct NavigationState {
    std::int32_t current_bg = 1;
    std::int32_t left_bg_num = 0;
    std::int32_t right_bg_num = 0;
    bool Bg_Entered = false;
    std::int32_t current_zoom = 1;
    bool zoom = false;
    lk::Ref<lk::Node> current_zoom_mc;
    std::int32_t current_inner_num = 1;
    lk::Ref<lk::Node> current_inner_box;
    bool inner_open = false;
    // Entry k (1..10) is inner-view list k; entry 0 is a placeholder. Global::inner1..inner10 are
    // these same lists.
    std::array<std::vector<std::string>, 11> inner_arr;
    bool book_open = false;
    bool menu_open = false;
    // The input gate: presses reach the scene only while mouse_enabled; tween_val is the item flying
    // to the bar (0 when none), remove_iobj the item a condition removes next.
    bool mouse_enabled = true;
    bool Pause = false;
    std::int32_t tween_val = 0;
    std::int32_t remove_iobj = 0;
    bool i_box_move = true;
    bool ibox_moving = true;
    // Taps on the bar's arrows while a scroll runs, each a row to go on (down positive).
    std::int32_t i_box_pending = 0;
    float ibox_gap = 1;
    lk::Vec3 ibox_pos{0, 0, 0};

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("current_bg"), s.current_bg);
        f(std::string_view("left_bg_num"), s.left_bg_num);
        f(std::string_view("right_bg_num"), s.right_bg_num);
        f(std::string_view("Bg_Entered"), s.Bg_Entered);
        f(std::string_view("current_zoom"), s.current_zoom);
        f(std::string_view("zoom"), s.zoom);
        f(std::string_view("current_zoom_mc"), s.current_zoom_mc);
        f(std::string_view("current_inner_num"), s.current_inner_num);
        f(std::string_view("current_inner_box"), s.current_inner_box);
        f(std::string_view("inner_open"), s.inner_open);
        f(std::string_view("inner_arr"), s.inner_arr);
        f(std::string_view("book_open"), s.book_open);
        f(std::string_view("menu_open"), s.menu_open);
        f(std::string_view("mouse_enabled"), s.mouse_enabled);
        f(std::string_view("Pause"), s.Pause);
        f(std::string_view("tween_val"), s.tween_val);
        f(std::string_view("remove_iobj"), s.remove_iobj);
        f(std::string_view("i_box_move"), s.i_box_move);
        f(std::string_view("ibox_moving"), s.ibox_moving);
        f(std::string_view("i_box_pending"), s.i_box_pending);
        f(std::string_view("ibox_gap"), s.ibox_gap);
        f(std::string_view("ibox_pos"), s.ibox_pos);
    }
};

// How the scene fits the window, the black cover of a page change, the version label.
struct ScreenState {
    float screen_fit = 0.01f;
    lk::Vec2 Canvas_scale{0, 0};
    float ss_scale = 1;
    lk::Ref<lk::Node> Black_mc;
    std::string current_version = "Current version 0.0.7";

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("screen_fit"), s.screen_fit);
        f(std::string_view("Canvas_scale"), s.Canvas_scale);
        f(std::string_view("ss_scale"), s.ss_scale);
        f(std::string_view("Black_mc"), s.Black_mc);
        f(std::string_view("current_version"), s.current_version);
    }
};

// Prices, the solved-puzzle counter and the progress shown; the coins themselves are saved.
struct PurseState {
    std::int32_t Skip_need_coins = 10;
    std::int32_t slider_solve_cnt = 0;
    float one_load_val = 0;
    float game_progress = 0;
    std::int32_t Score = 500;

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("Skip_need_coins"), s.Skip_need_coins);
        f(std::string_view("slider_solve_cnt"), s.slider_solve_cnt);
        f(std::string_view("one_load_val"), s.one_load_val);
        f(std::string_view("game_progress"), s.game_progress);
        f(std::string_view("Score"), s.Score);
    }
};

// The sound modes the side menu and the host page set.
struct SoundState {
    bool bg_music = true;
    bool vfx_sound = true;
    std::int32_t main_music_val = 0;

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("bg_music"), s.bg_music);
        f(std::string_view("vfx_sound"), s.vfx_sound);
        f(std::string_view("main_music_val"), s.main_music_val);
    }
};

// Advertising and the web: ad flags and pacing, the remote ad table's data, the more-games panel.
struct AdsState {
    bool main_ita_admob = true;
    bool main_RV_admob = true;
    bool main_bta_admob = true;
    std::int32_t android_ad_slider_cnt = 3;
    std::int32_t web_ad_slider_cnt = 5;
    bool starting_ita_enable = false;
    bool New_BG_Ita_Enable = true;
    std::string network_check_enable = "Yes";
    std::string website_name;  // the settings file's "menus.maker_site"
    std::string web_package = "Z2R_brickwold";
    std::string myad_json_url;
    std::vector<std::string> my_bta_ad_arr;
    std::vector<std::string> my_ita_ad_arr;
    std::vector<std::string> more_games_arr;
    // Entries the remote table lacked are absent (nullopt), as the more-games panel expects.
    std::array<std::optional<std::string>, 6> game_icon_arr{"Icon_Link", "Icon_Link", "Icon_Link",
                                                            "Icon_Link", "Icon_Link", "Icon_Link"};
    std::array<std::optional<std::string>, 6> game_link_arr{
        "https://play.example.com/store/apps/details?id=com.latchkey.attic",
        "https://play.example.com/store/apps/details?id=com.latchkey.cellar",
        "https://play.example.com/store/apps/details?id=com.latchkey.lighthouse",
        "https://play.example.com/store/apps/details?id=com.latchkey.orchard",
        "https://play.example.com/store/apps/details?id=com.latchkey.attic",
        "https://play.example.com/store/apps/details?id=com.latchkey.lighthouse"};
    bool ad_json = false;
    bool ad_alert_val = false;
    bool popup_loaded = false;
    bool my_ads_approved = false;
    bool ismobile = false;
    bool game_loaded = false;

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("main_ita_admob"), s.main_ita_admob);
        f(std::string_view("main_RV_admob"), s.main_RV_admob);
        f(std::string_view("main_bta_admob"), s.main_bta_admob);
        f(std::string_view("android_ad_slider_cnt"), s.android_ad_slider_cnt);
        f(std::string_view("web_ad_slider_cnt"), s.web_ad_slider_cnt);
        f(std::string_view("starting_ita_enable"), s.starting_ita_enable);
        f(std::string_view("New_BG_Ita_Enable"), s.New_BG_Ita_Enable);
        f(std::string_view("network_check_enable"), s.network_check_enable);
        f(std::string_view("website_name"), s.website_name);
        f(std::string_view("web_package"), s.web_package);
        f(std::string_view("myad_json_url"), s.myad_json_url);
        f(std::string_view("my_bta_ad_arr"), s.my_bta_ad_arr);
        f(std::string_view("my_ita_ad_arr"), s.my_ita_ad_arr);
        f(std::string_view("more_games_arr"), s.more_games_arr);
        f(std::string_view("game_icon_arr"), s.game_icon_arr);
        f(std::string_view("game_link_arr"), s.game_link_arr);
        f(std::string_view("ad_json"), s.ad_json);
        f(std::string_view("ad_alert_val"), s.ad_alert_val);
        f(std::string_view("popup_loaded"), s.popup_loaded);
        f(std::string_view("my_ads_approved"), s.my_ads_approved);
        f(std::string_view("ismobile"), s.ismobile);
        f(std::string_view("game_loaded"), s.game_loaded);
    }
};

// Work asked for and not finished yet.
struct PendingState {
    // Removals requested by iobj_remove_conditions and not yet run, oldest first. Each request keeps
    // its own slot, so a second request within the delay is not lost.
    std::vector<std::int32_t> pending_removals;
    // Popups opened by ui_popup_open and not closed yet, the top one last.
    std::vector<lk::Ref<lk::Node>> open_popups;

    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        f(std::string_view("pending_removals"), s.pending_removals);
        f(std::string_view("open_popups"), s.open_popups);
    }
};

// Every class-wide field of Global at its initial value. Global::reset_class_state() assigns a fresh
// one. A new member goes into the group of its concern and that group's table.
struct GlobalState {
    // What the save file holds: progress flags, the inventory (five permanent empty boxes first),
    // coins and the paid helps.
    SaveRecord saved;
    NavigationState navigation;
    ScreenState screen;
    PurseState purse;
    SoundState sound;
    AdsState ads;
    PendingState pending;

    // Calls f(group) for every group, the saved record first. `Self` is GlobalState or const GlobalState.
    template <class Self, class F>
    static void for_each_group(Self& s, F&& f) {
        f(s.saved);
        f(s.navigation);
        f(s.screen);
        f(s.purse);
        f(s.sound);
        f(s.ads);
        f(s.pending);
    }
    // Calls f(name, member) for every member of every group, group by group in table order.
    template <class Self, class F>
    static void for_each_member(Self& s, F&& f) {
        for_each_group(s,
                       [&](auto& group) { std::remove_cvref_t<decltype(group)>::for_each_member(group, f); });
    }
};
