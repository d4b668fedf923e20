#pragma once
// The central controller on the root node. All progress lives in one class-wide state (one copy per
// process), reached through static members named as the game names them: Global::obj_arr,
// Global::inv_arr, Global::mouse_enabled, ... Instance fields are the scene's references and settings.
//
// Flag arrays are FlagArray<N>: `Global::obj_arr[n]` reads (false outside 0..314) and
// `Global::obj_arr.set(n)` writes (refused outside the array), so content numbers never index past it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/flag_array.h"
#include "core/int_array_list.h"
#include "core/layer_links.h"
#include "core/save_record.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"
#include "platform/time/task.h"
#include "platform/tween/tween.h"

namespace lk {
class TextLabel;
class World;
}  // namespace lk

// Components of other parts of the game, held by reference.
class Zoom_Touch;
class box_add;
class MyScreenShot;
class NimbusAds;
class Custom_Script;
class AudioManager;

// Web host names by ad provider; carried in the scene, not read.
struct WebNames {
    std::string gd_websites;
    std::string a4g_websites;
    std::string adinplay_websites;
    std::string cpm_websites;
    std::string others_ad;
};

// Every class-wide field at its initial value. Global::reset_class_state() assigns a fresh one.
struct GlobalState {
    // What the save file holds: progress flags, the inventory (five permanent empty boxes first),
    // coins and the paid helps.
    SaveRecord saved;

    // Entry k (1..10) is inner-view list k; entry 0 is a placeholder. Global::inner1..inner10 are
    // these same lists.
    std::array<std::vector<std::string>, 11> inner_arr;

    // Navigation and interaction.
    std::int32_t current_bg = 1;
    std::int32_t current_zoom = 1;
    std::int32_t current_inner_num = 1;
    lk::Ref<lk::Node> current_inner_box;
    bool inner_open = false;
    bool zoom = false;
    bool book_open = false;
    lk::Ref<lk::Node> current_zoom_mc;
    bool mouse_enabled = true;
    bool menu_open = false;
    std::int32_t tween_val = 0;
    std::int32_t remove_iobj = 0;
    std::int32_t left_bg_num = 0;
    std::int32_t right_bg_num = 0;
    bool Bg_Entered = false;
    float one_load_val = 0;
    float game_progress = 0;
    bool i_box_move = true;
    bool ibox_moving = true;
    float ibox_gap = 1;
    lk::Vec3 ibox_pos{0, 0, 0};
    float screen_fit = 0.01f;
    lk::Vec2 Canvas_scale{0, 0};
    float ss_scale = 1;
    lk::Ref<lk::Node> Black_mc;
    bool Pause = false;
    std::int32_t Score = 500;
    std::string current_version = "Current version 0.0.7";

    // Sound, coins and help.
    bool bg_music = true;
    bool vfx_sound = true;
    std::int32_t main_music_val = 0;
    std::int32_t Skip_need_coins = 10;
    std::int32_t slider_solve_cnt = 0;

    // Advertising and web.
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

    // Removals requested by iobj_remove_conditions and not yet run, oldest first. Each request keeps
    // its own slot, so a second request within the delay is not lost.
    std::vector<std::int32_t> pending_removals;
    // Popups opened by ui_popup_open and not closed yet, the top one last.
    std::vector<lk::Ref<lk::Node>> open_popups;
};

class Global : public lk::Component {
public:
    // The record the save file holds.
    using SaveData = SaveRecord;

    // ---- class-wide state
    static inline GlobalState state_{};
    // Fresh process state: every class-wide field back to its initial value.
    static void reset_class_state();

    static inline Flags315& hit_arr = state_.saved.hit_arr;
    static inline Flags315& obj_arr = state_.saved.obj_arr;
    static inline Flags315& obj_eff_arr1 = state_.saved.obj_eff_arr1;
    static inline Flags315& seen_arr = state_.saved.seen_arr;
    static inline Flags315& code_arr = state_.saved.code_arr;
    static inline Flags315& door_arr = state_.saved.door_arr;
    static inline Flags25& book_arr = state_.saved.book_arr;
    static inline IntArrayList& inv_arr = state_.saved.inv_arr;
    static inline std::array<std::vector<std::string>, 11>& inner_arr = state_.inner_arr;
    static inline std::vector<std::string>& inner1 = state_.inner_arr[1];
    static inline std::vector<std::string>& inner2 = state_.inner_arr[2];
    static inline std::vector<std::string>& inner3 = state_.inner_arr[3];
    static inline std::vector<std::string>& inner4 = state_.inner_arr[4];
    static inline std::vector<std::string>& inner5 = state_.inner_arr[5];
    static inline std::vector<std::string>& inner6 = state_.inner_arr[6];
    static inline std::vector<std::string>& inner7 = state_.inner_arr[7];
    static inline std::vector<std::string>& inner8 = state_.inner_arr[8];
    static inline std::vector<std::string>& inner9 = state_.inner_arr[9];
    static inline std::vector<std::string>& inner10 = state_.inner_arr[10];

    static inline std::int32_t& current_bg = state_.current_bg;
    static inline std::int32_t& current_zoom = state_.current_zoom;
    static inline std::int32_t& current_inner_num = state_.current_inner_num;
    static inline lk::Ref<lk::Node>& current_inner_box = state_.current_inner_box;
    static inline bool& inner_open = state_.inner_open;
    static inline bool& zoom = state_.zoom;
    static inline bool& book_open = state_.book_open;
    static inline lk::Ref<lk::Node>& current_zoom_mc = state_.current_zoom_mc;
    static inline bool& mouse_enabled = state_.mouse_enabled;
    static inline bool& menu_open = state_.menu_open;
    static inline std::int32_t& tween_val = state_.tween_val;
    static inline std::int32_t& remove_iobj = state_.remove_iobj;
    static inline std::int32_t& left_bg_num = state_.left_bg_num;
    static inline std::int32_t& right_bg_num = state_.right_bg_num;
    static inline bool& Bg_Entered = state_.Bg_Entered;
    static inline bool& resume = state_.saved.resume;
    static inline std::int32_t& progress_count = state_.saved.progress_count;
    static inline float& one_load_val = state_.one_load_val;
    static inline float& game_progress = state_.game_progress;
    static inline bool& i_box_move = state_.i_box_move;
    static inline bool& ibox_moving = state_.ibox_moving;
    static inline float& ibox_gap = state_.ibox_gap;
    static inline lk::Vec3& ibox_pos = state_.ibox_pos;
    static inline float& screen_fit = state_.screen_fit;
    static inline lk::Vec2& Canvas_scale = state_.Canvas_scale;
    static inline float& ss_scale = state_.ss_scale;
    static inline lk::Ref<lk::Node>& Black_mc = state_.Black_mc;
    static inline bool& Pause = state_.Pause;
    static inline std::int32_t& Score = state_.Score;
    static inline std::string& current_version = state_.current_version;

    static inline bool& bg_music = state_.bg_music;
    static inline bool& vfx_sound = state_.vfx_sound;
    static inline std::int32_t& main_music_val = state_.main_music_val;
    static inline std::int32_t& Coins = state_.saved.Coins;
    static inline std::int32_t& Skip_need_coins = state_.Skip_need_coins;
    static inline bool& video_activated = state_.saved.video_activated;
    static inline bool& area_activated = state_.saved.area_activated;
    static inline bool& book_activated = state_.saved.book_activated;
    static inline std::int32_t& slider_solve_cnt = state_.slider_solve_cnt;

    static inline bool& main_ita_admob = state_.main_ita_admob;
    static inline bool& main_RV_admob = state_.main_RV_admob;
    static inline bool& main_bta_admob = state_.main_bta_admob;
    static inline std::int32_t& android_ad_slider_cnt = state_.android_ad_slider_cnt;
    static inline std::int32_t& web_ad_slider_cnt = state_.web_ad_slider_cnt;
    static inline bool& starting_ita_enable = state_.starting_ita_enable;
    static inline bool& New_BG_Ita_Enable = state_.New_BG_Ita_Enable;
    static inline std::string& network_check_enable = state_.network_check_enable;
    static inline std::string& website_name = state_.website_name;
    static inline std::string& web_package = state_.web_package;
    static inline std::string& myad_json_url = state_.myad_json_url;
    static inline std::vector<std::string>& my_bta_ad_arr = state_.my_bta_ad_arr;
    static inline std::vector<std::string>& my_ita_ad_arr = state_.my_ita_ad_arr;
    static inline std::vector<std::string>& more_games_arr = state_.more_games_arr;
    static inline std::array<std::optional<std::string>, 6>& game_icon_arr = state_.game_icon_arr;
    static inline std::array<std::optional<std::string>, 6>& game_link_arr = state_.game_link_arr;
    static inline bool& ad_json = state_.ad_json;
    static inline bool& ad_alert_val = state_.ad_alert_val;
    static inline bool& popup_loaded = state_.popup_loaded;
    static inline bool& my_ads_approved = state_.my_ads_approved;
    static inline bool& ismobile = state_.ismobile;
    static inline bool& game_loaded = state_.game_loaded;
    static inline bool& adfree = state_.saved.adfree;
    static inline bool& vip_purchased = state_.saved.vip_purchased;
    static inline std::vector<std::int32_t>& pending_removals = state_.pending_removals;
    static inline std::vector<lk::Ref<lk::Node>>& open_popups = state_.open_popups;

    // ---- instance fields (scene settings), in declaration order
    std::vector<WebNames> web_names;
    bool package_build = false;
    std::int32_t total_progress_count = 0;
    std::string game_name = "Escape";
    std::string walkthrough;
    std::string youtube;
    std::string android;
    std::string more_games;
    bool testing = true;
    lk::Ref<lk::Node> Canvas;
    lk::Ref<::NimbusAds> NimbusAds;
    lk::Ref<::MyScreenShot> MyScreenShot;
    lk::Ref<lk::Node> zoom_container;
    lk::Ref<::Zoom_Touch> Zoom_Touch;
    lk::Ref<::box_add> box_add;
    lk::Ref<lk::Node> iBox;
    lk::Ref<lk::Node> obj_coll_eff;
    lk::Ref<lk::Node> BlueStar_eff;
    lk::Ref<lk::Node> Boxes;
    lk::Ref<::Custom_Script> Custom_Script;
    lk::Ref<lk::Node> inst_txt;
    lk::Ref<lk::Node> tween_mc;
    lk::Ref<lk::Node> testing_mc;
    lk::Ref<lk::Node> Move_effect_template;
    std::int32_t popup_number = 1;
    lk::Ref<lk::Node> Left_menu_mc;
    lk::Ref<lk::Node> Area_Shower;
    lk::Ref<lk::Node> game_progress_mc;  // carries a text label
    lk::Ref<lk::Node> coin_txt;          // carries a text label
    std::vector<lk::Ref<lk::Node>> android_promotion_arr;

    static void reflect(lk::Reflector<Global>& r);
    // Adds scene fields to Global's registration from the code that defines a referenced class, where
    // that class is complete, e.g.
    //   Global::reflect_more([](lk::Reflector<Global>& r) { r.field("box_add", &Global::box_add); });
    // Operations are registered only for names content or the host uses (scene buttons, scheduled
    // calls, the remote table, host page calls); game code calls an operation directly, and core
    // reaches a higher layer through the links below.
    static void reflect_more(const std::function<void(lk::Reflector<Global>&)>& fn);

    // The Global on the world's root node (null when there is none).
    static Global* find(lk::World& world);

    // ---- hooks
    void on_start() override;  // start-up: screen fit, load or first save, title page
    void on_tick(float dt) override;

    // ---- game state and save file
    void ResetData();
    void SaveGame();
    void LoadGame();
    // Folder + "/" + game_name + ".txt".
    std::string save_path() const;

    // ---- conditions and item removal
    bool conditions_checker(const std::string& cond_str);
    bool condition_check(int val1, int val2);
    void iobj_remove_conditions(const std::string& cond_str, const std::string& iobj_str);
    void iobj_remove_fun(int remove_val);
    void iobj_remove_global();
    // Removes the box at `position` when it holds `item` (the copy that was used), else the first box
    // holding `item`.
    void remove_item_at(int position, int item);

    // ---- frame loop and shared effects
    void mouse_enab_fun();
    void i_box_move_enab_fun();
    // Inventory bar scrolling, called by the bar's arrow buttons (defined with the inventory bar).
    void down_arw_fun();
    void up_arw_fun();
    void Play_Sound(const std::string& snd_name);
    void Stop_Sound(const std::string& snd_name);
    void shake_effect();
    void open_eff_fun(lk::Node& node);
    void obj_col_eff_fun(lk::Node& node);
    void test_fun(const std::string& zoomnum, bool clue, const std::string& remove, int hint);
    void progress_testing_show();
    void testing_disable();

    // ---- sound modes (called by the host page)
    void game_music_control(int music_val);
    void game_vfx_control(int vfx_val);

    // ---- host page calls into the game
    void nimbus_call(const std::string& domain);
    void webview_game_complete();
    void back_to_game();
    void black_end();
    void ita_mid_call();
    void game_end();
    // Sends ("Quillmoor_1", name, value) to the host.
    void send_host_message(const std::string& name, const std::string& value);

    // ---- popups and the coin purse (core/global_popups.cpp, core/global_purse.cpp): every layer uses them
    // The view a popup covers: the zoom container while a zoom or inner view is open, else the room.
    lk::Node* current_view_mc();
    // Covers the play screen with a popup that takes every press; ui_popup_close restores it unless a
    // page or another popup still covers it.
    void ui_popup_open(lk::Node& popup);
    void ui_popup_close(lk::Node& popup);
    // The back key: closes the popup on top, else opens "Exit".
    void back_key_fun();
    void game_pause_status(int status);
    bool game_paused() const;
    // Shows Coins, tells the host, saves.
    void coin_update();
    // The host sets the purse; a negative amount is refused.
    void android_coin_update(int coins);
    // Takes `price` coins, or plays the low-coin warning and changes nothing; false then.
    bool coin_pay(int price);
    void low_coin_alert();
    // Pays for a puzzle skip (callers check Coins first; too few coins changes nothing).
    void skip_adfun();
    void skip_ad_alert_show();
    void purchase_checker();
    void game_progress_update();

    // ---- side menu, video offer, solved-puzzle counter (menus/)
    // A side-menu button was pressed.
    void left_menu_fun(lk::Node& click_mc);
    void exit_function();
    void link_open(const std::string& link);
    void RV_ad_calling();
    void RV_Popup_Close();
    void purchase_btn_enable();
    // Called by the rooms (a solved view closed) and the items (the "Walkthrough" click action); they
    // reach the menus through menu_link.
    void slider_solved_fun();
    void walkthrough_fun();

    // ---- ad pacing
    void gd_first_ad_calling();
    void gd_mid_ad_calling();
    // An interstitial from the ad manager.
    void ShowInterestialAds();
    // Android: a rewarded video from the ad manager, which pays when it rewards; web: 10 coins at once
    // and the host's video. The caller refreshes the coin label.
    void ShowRewardedAds();
    // Starts the remote ad configuration request (through ads_link).
    void remote_config_request();

    // ---- ad pacing, the remote ad table and the more-games panel (defined in services/)
    void Complete_Page_ad_calling();
    void open_new_bg_ad_fun();
    void Get_Ad_Provider();
    void more_game_refresh();
    void moregames_link(int num);

    // ---- the layers above core (core/layer_links.h); each installed by the layer that owns it
    static inline MenuLink* menu_link = nullptr;
    static inline AdsLink* ads_link = nullptr;
    static inline InventoryLink* inventory_link = nullptr;

private:
    // Runs the removal of one item now (shared by iobj_remove_fun and iobj_remove_global).
    void remove_item_now(int item);
    AudioManager* audio_manager();
    std::optional<lk::Tween> shake_tween_;
    lk::Vec3 shake_home_{};
};
