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
#include "core/global_state.h"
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

class Global : public lk::Component {
public:
    // The record the save file holds.
    using SaveData = SaveRecord;

    // ---- class-wide state
    static inline GlobalState state_{};
    // Fresh process state: every class-wide field back to its initial value.
    static void reset_class_state();

    // The game's names for that state, one block per group of core/global_state.h.
    static inline Flags315& hit_arr = state_.saved.hit_arr;
    static inline Flags315& obj_eff_arr1 = state_.saved.obj_eff_arr1;
    static inline Flags315& obj_arr = state_.saved.obj_arr;
    static inline Flags315& seen_arr = state_.saved.seen_arr;
    static inline Flags315& code_arr = state_.saved.code_arr;
    static inline Flags315& door_arr = state_.saved.door_arr;
    static inline Flags25& book_arr = state_.saved.book_arr;
    static inline IntArrayList& inv_arr = state_.saved.inv_arr;
    static inline bool& resume = state_.saved.resume;
    static inline bool& adfree = state_.saved.adfree;
    static inline bool& vip_purchased = state_.saved.vip_purchased;
    static inline std::int32_t& Coins = state_.saved.Coins;
    static inline std::int32_t& progress_count = state_.saved.progress_count;
    static inline bool& video_activated = state_.saved.video_activated;
    static inline bool& area_activated = state_.saved.area_activated;
    static inline bool& book_activated = state_.saved.book_activated;

    static inline std::int32_t& current_bg = state_.navigation.current_bg;
    static inline std::int32_t& left_bg_num = state_.navigation.left_bg_num;
    static inline std::int32_t& right_bg_num = state_.navigation.right_bg_num;
    static inline bool& Bg_Entered = state_.navigation.Bg_Entered;
    static inline std::int32_t& current_zoom = state_.navigation.current_zoom;
    static inline bool& zoom = state_.navigation.zoom;
    static inline lk::Ref<lk::Node>& current_zoom_mc = state_.navigation.current_zoom_mc;
    static inline std::int32_t& current_inner_num = state_.navigation.current_inner_num;
    static inline lk::Ref<lk::Node>& current_inner_box = state_.navigation.current_inner_box;
    static inline bool& inner_open = state_.navigation.inner_open;
    static inline std::array<std::vector<std::string>, 11>& inner_arr = state_.navigation.inner_arr;
    static inline std::vector<std::string>& inner1 = state_.navigation.inner_arr[1];
    static inline std::vector<std::string>& inner2 = state_.navigation.inner_arr[2];
    static inline std::vector<std::string>& inner3 = state_.navigation.inner_arr[3];
    static inline std::vector<std::string>& inner4 = state_.navigation.inner_arr[4];
    static inline std::vector<std::string>& inner5 = state_.navigation.inner_arr[5];
    static inline std::vector<std::string>& inner6 = state_.navigation.inner_arr[6];
    static inline std::vector<std::string>& inner7 = state_.navigation.inner_arr[7];
    static inline std::vector<std::string>& inner8 = state_.navigation.inner_arr[8];
    static inline std::vector<std::string>& inner9 = state_.navigation.inner_arr[9];
    static inline std::vector<std::string>& inner10 = state_.navigation.inner_arr[10];
    static inline bool& book_open = state_.navigation.book_open;
    static inline bool& menu_open = state_.navigation.menu_open;
    static inline bool& mouse_enabled = state_.navigation.mouse_enabled;
    static inline bool& Pause = state_.navigation.Pause;
    static inline std::int32_t& tween_val = state_.navigation.tween_val;
    static inline std::int32_t& remove_iobj = state_.navigation.remove_iobj;
    static inline bool& i_box_move = state_.navigation.i_box_move;
    static inline bool& ibox_moving = state_.navigation.ibox_moving;
    static inline std::int32_t& i_box_pending = state_.navigation.i_box_pending;
    static inline float& ibox_gap = state_.navigation.ibox_gap;
    static inline lk::Vec3& ibox_pos = state_.navigation.ibox_pos;

    static inline float& screen_fit = state_.screen.screen_fit;
    static inline lk::Vec2& Canvas_scale = state_.screen.Canvas_scale;
    static inline float& ss_scale = state_.screen.ss_scale;
    static inline lk::Ref<lk::Node>& Black_mc = state_.screen.Black_mc;
    static inline std::string& current_version = state_.screen.current_version;

    static inline std::int32_t& Skip_need_coins = state_.purse.Skip_need_coins;
    static inline std::int32_t& slider_solve_cnt = state_.purse.slider_solve_cnt;
    static inline float& one_load_val = state_.purse.one_load_val;
    static inline float& game_progress = state_.purse.game_progress;
    static inline std::int32_t& Score = state_.purse.Score;

    static inline bool& bg_music = state_.sound.bg_music;
    static inline bool& vfx_sound = state_.sound.vfx_sound;
    static inline std::int32_t& main_music_val = state_.sound.main_music_val;

    static inline bool& main_ita_admob = state_.ads.main_ita_admob;
    static inline bool& main_RV_admob = state_.ads.main_RV_admob;
    static inline bool& main_bta_admob = state_.ads.main_bta_admob;
    static inline std::int32_t& android_ad_slider_cnt = state_.ads.android_ad_slider_cnt;
    static inline std::int32_t& web_ad_slider_cnt = state_.ads.web_ad_slider_cnt;
    static inline bool& starting_ita_enable = state_.ads.starting_ita_enable;
    static inline bool& New_BG_Ita_Enable = state_.ads.New_BG_Ita_Enable;
    static inline std::string& network_check_enable = state_.ads.network_check_enable;
    static inline std::string& website_name = state_.ads.website_name;
    static inline std::string& web_package = state_.ads.web_package;
    static inline std::string& myad_json_url = state_.ads.myad_json_url;
    static inline std::vector<std::string>& my_bta_ad_arr = state_.ads.my_bta_ad_arr;
    static inline std::vector<std::string>& my_ita_ad_arr = state_.ads.my_ita_ad_arr;
    static inline std::vector<std::string>& more_games_arr = state_.ads.more_games_arr;
    static inline std::array<std::optional<std::string>, 6>& game_icon_arr = state_.ads.game_icon_arr;
    static inline std::array<std::optional<std::string>, 6>& game_link_arr = state_.ads.game_link_arr;
    static inline bool& ad_json = state_.ads.ad_json;
    static inline bool& ad_alert_val = state_.ads.ad_alert_val;
    static inline bool& popup_loaded = state_.ads.popup_loaded;
    static inline bool& my_ads_approved = state_.ads.my_ads_approved;
    static inline bool& ismobile = state_.ads.ismobile;
    static inline bool& game_loaded = state_.ads.game_loaded;

    static inline std::vector<std::int32_t>& pending_removals = state_.pending.pending_removals;
    static inline std::vector<lk::Ref<lk::Node>>& open_popups = state_.pending.open_popups;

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
    // Inventory bar scrolling, called by the bar's arrow buttons: the items' work, reached through
    // inventory_link. A tap while a scroll runs is kept and scrolls once that one ends.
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
    // The same, over the view left as it is: a page read and closed in passing, which must not make
    // the open panel start over as hiding it would.
    void ui_popup_open_over_view(lk::Node& popup);
    void ui_popup_close(lk::Node& popup);
    // A popup is open and takes the presses.
    static bool popup_shown();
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

    // ---- side menu, video offer, solved-puzzle counter: the menus' work, reached through menu_link
    // A side-menu button was pressed.
    void left_menu_fun(lk::Node& click_mc);
    void exit_function();
    void link_open(const std::string& link);
    void RV_ad_calling();
    void RV_Popup_Close();
    void purchase_btn_enable();
    // Called by the rooms (a solved view closed) and the items (the "Walkthrough" click action).
    void slider_solved_fun();
    void walkthrough_fun();

    // ---- ad pacing (core/global_ads.cpp)
    void gd_first_ad_calling();
    void gd_mid_ad_calling();
    // An interstitial from the ad manager.
    void ShowInterestialAds();
    // Android: a rewarded video from the ad manager, which pays when it rewards; web: 10 coins at once
    // and the host's video. The caller refreshes the coin label.
    void ShowRewardedAds();
    void Complete_Page_ad_calling();
    void open_new_bg_ad_fun();

    // ---- the remote ad table and the more-games panel: outreach's work, reached through ads_link
    // Starts the remote ad configuration request.
    void remote_config_request();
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
