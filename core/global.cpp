/*
 * Runs the game's central component: it publishes the fields and operations that can be reached by
 * name, and on each tick brings the progress label, close button, book button and area display in
 * line with the current view. The zoom, inner_open and book_open flags drive that update, so other
 * code changes a flag and the nodes follow on the next tick. The rest gates sounds, plays effects,
 * fills the testing overlay and shakes the screen. Scene nodes are optional almost throughout, so
 * a missing one skips its step.
 */
#include "core/global.h"

#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "core/game_util.h"
#include "core/scene_resources.h"
#include "core/title.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "platform/time/task.h"
#include "platform/tween/tweens.h"

void Global::reset_class_state() {
    // Assigning a fresh GlobalState resets every field in it at once, so a field added there needs
    // no line here.
    state_ = GlobalState{};
}

// The quoted strings are the names that callers and content go by, independent of the C++ members.
// Changing a string breaks whatever uses the old name, while renaming a member does not.
void Global::reflect(lk::Reflector<Global>& r) {
    r.records("web_names", &Global::web_names, [](lk::Reflector<WebNames>& w) {
        w.field("gd_websites", &WebNames::gd_websites);
        w.field("a4g_websites", &WebNames::a4g_websites);
        w.field("adinplay_websites", &WebNames::adinplay_websites);
        w.field("cpm_websites", &WebNames::cpm_websites);
        w.field("others_ad", &WebNames::others_ad);
    });
    r.field("package_build", &Global::package_build);
    r.field("total_progress_count", &Global::total_progress_count);
    r.field("game_name", &Global::game_name);
    r.field("walkthrough", &Global::walkthrough);
    r.field("youtube", &Global::youtube);
    r.field("android", &Global::android);
    r.field("more_games", &Global::more_games);
    r.field("testing", &Global::testing);
    r.field("Canvas", &Global::Canvas);
    r.field("zoom_container", &Global::zoom_container);
    r.field("iBox", &Global::iBox);
    r.field("obj_coll_eff", &Global::obj_coll_eff);
    r.field("BlueStar_eff", &Global::BlueStar_eff);
    r.field("Boxes", &Global::Boxes);
    r.field("Custom_Script", &Global::Custom_Script);
    // NimbusAds, MyScreenShot, Zoom_Touch and box_add are registered through reflect_more by the
    // code that defines those classes.
    r.field("inst_txt", &Global::inst_txt);
    r.field("tween_mc", &Global::tween_mc);
    r.field("testing_mc", &Global::testing_mc);
    r.field("Move_effect_template", &Global::Move_effect_template);
    r.field("popup_number", &Global::popup_number);
    r.field("Left_menu_mc", &Global::Left_menu_mc);
    r.field("Area_Shower", &Global::Area_Shower);
    r.field("game_progress_mc", &Global::game_progress_mc);
    r.field("coin_txt", &Global::coin_txt);
    r.field("android_promotion_arr", &Global::android_promotion_arr);

    r.op("SaveGame", &Global::SaveGame);
    r.op("LoadGame", &Global::LoadGame);
    r.op("ResetData", &Global::ResetData);
    r.op("iobj_remove_fun", &Global::iobj_remove_fun);
    r.op("iobj_remove_global", &Global::iobj_remove_global);
    r.op("mouse_enab_fun", &Global::mouse_enab_fun);
    r.op("i_box_move_enab_fun", &Global::i_box_move_enab_fun);
    r.op("Play_Sound", &Global::Play_Sound);
    r.op("Stop_Sound", &Global::Stop_Sound);
    r.op("shake_effect", &Global::shake_effect);
    r.op("progress_testing_show", &Global::progress_testing_show);
    r.op("testing_disable", &Global::testing_disable);
    // Calls the host page makes by name.
    r.op("game_music_control", &Global::game_music_control);
    r.op("game_vfx_control", &Global::game_vfx_control);
    r.op("nimbus_call", &Global::nimbus_call);
    r.op("android_coin_update", &Global::android_coin_update);
    r.op("game_pause_status", &Global::game_pause_status);
    r.op("webview_game_complete", &Global::webview_game_complete);
    r.op("back_to_game", &Global::back_to_game);
    r.op("black_end", &Global::black_end);
    r.op("ita_mid_call", &Global::ita_mid_call);
    r.op("game_end", &Global::game_end);
}

// Looks at the root node only, so a Global placed further down is not found. Callers must expect
// null.
Global* Global::find(lk::World& world) {
    if (!world.has_root()) return nullptr;
    return world.root().get<Global>();
}

// Searches the tree on each call and keeps no pointer that could go stale. The result is null
// without a world, a root or a table, and the sound methods below then do nothing.
AudioManager* Global::audio_manager() {
    if (!has_world() || !world().has_root()) return nullptr;
    return world().root().get_in_children<AudioManager>();
}

// ---------------------------------------------------------------- frame tick

namespace {
lk::Node* child_of(const lk::Ref<lk::Node>& parent, std::string_view name) {
    return parent ? parent->find_child(name) : nullptr;
}
using game::set_active;
}  // namespace

void Global::on_tick(float /*dt*/) {
    lk::Node* loader = child_of(Left_menu_mc, "Loader");
    lk::Image* bar = loader ? loader->get<lk::Image>() : nullptr;
    if (bar && game_progress_mc) {
        // The fill is a fraction; a scene value outside it must not overflow the rounding.
        float f = std::isfinite(bar->fill_amount) ? std::clamp(bar->fill_amount, 0.0f, 1.0f) : 0.0f;
        int p = lk::round_half_even(static_cast<double>(f) * 100.0);
        if (auto* label = game_progress_mc->get<lk::TextLabel>()) label->text = std::to_string(p) + "%";
        // The test uses the rounded figure, so a fill of 0.004 already counts as 0 and hides the
        // label.
        game_progress_mc->set_active(p != 0 && p != 100);
        // The bar's pivot is its centre, so the label rides at the top of the filled part.
        float h = bar->size.y;
        lk::Vec3 pos = game_progress_mc->local_position();
        // With a bar 200 high and a fill of 0.75 this gives 150 - 100 = 50, above the centre; an
        // empty bar gives -100, its lower edge.
        pos.y = h * f - h * 0.5f;
        game_progress_mc->set_local_position(pos);
    }

    lk::Node* zoom_close = child_of(zoom_container, "zoom_close");
    lk::Node* area_show = child_of(Left_menu_mc, "Area_Show");
    lk::Node* book = child_of(Left_menu_mc, "Book");
    // A zoom view and an inner view count alike from here on.
    bool view_open = zoom || inner_open;
    // An open book over a view hides only the close button and leaves the other two nodes as they
    // were. With no view open, the area display returns and the book button goes. A view without
    // the book shows the close and book buttons and hides the area display.
    if (view_open && book_open) {
        set_active(zoom_close, false);
    } else if (!view_open) {
        set_active(zoom_close, false);
        set_active(area_show, true);
        set_active(book, false);
    } else {
        if (zoom_close) {
            // Rewritten on every tick in this state, so a scale set elsewhere does not last.
            zoom_close->set_local_scale({100, 100, 1});
            zoom_close->set_active(true);
        }
        set_active(area_show, false);
        set_active(book, true);
    }
    if (view_open) {
        lk::Node* bg = child_of(zoom_container, "bg");
        lk::Node* bg_zoom = child_of(zoom_container, "bg_zoom");
        // Copies the node's own active flag, so bg_zoom follows bg while a view is open and keeps
        // its last state afterwards.
        if (bg && bg_zoom) bg_zoom->set_active(bg->active_self());
    }

    // Handled last, so whatever back_key_fun changes in the view flags reaches the nodes above on
    // the next tick.
    if (world().input().back_down_this_frame()) back_key_fun();
}

// ---------------------------------------------------------------- input gate, sound, effects

void Global::mouse_enab_fun() {
    mouse_enabled = true;
}

void Global::i_box_move_enab_fun() {
    i_box_move = true;
    ibox_moving = false;
}

// A pause blocks every new sound, music included. The vfx_sound switch blocks all but the exact
// name "Bg_snd", so "Bgmove_snd" counts as an effect.
void Global::Play_Sound(const std::string& snd_name) {
    if (game_paused()) return;
    if (snd_name != "Bg_snd" && !vfx_sound) return;
    if (auto* am = audio_manager()) am->Play_Sound(snd_name);
}

// Has no gate, unlike Play_Sound, so a sound that began before a pause or before effects were
// turned off can still be stopped.
void Global::Stop_Sound(const std::string& snd_name) {
    if (auto* am = audio_manager()) am->Stop_Sound(snd_name);
}

// Both the script and its effect are optional. The one effect object is reused for each target and
// played at that target's position.
void Global::open_eff_fun(lk::Node& target) {
    if (!Custom_Script || !Custom_Script->open_eff) return;
    Custom_Script->open_eff->play_at(target.position());
}

void Global::obj_col_eff_fun(lk::Node& target) {
    if (!Custom_Script || !Custom_Script->obj_col_eff) return;
    Custom_Script->obj_col_eff->play_at(target.position());
}

// ---------------------------------------------------------------- testing overlay

namespace {
// A missing overlay, child or label leaves the text unset without complaint, so a scene may carry
// only part of the overlay.
void set_label(lk::Node* overlay, std::string_view child, const std::string& text) {
    if (!overlay) return;
    if (lk::Node* n = overlay->find_child(child))
        if (auto* label = n->get<lk::TextLabel>()) label->text = text;
}
}  // namespace

// zoomnum has two roles. With a view zoomed, "7", true, "3" and 2 show as "Zoom-7", "Clue-True",
// "Remove-3" and "Hint-2"; otherwise the clue line alone reads "Hint Showing-7" and the other
// lines are blanked so that no old values remain.
void Global::test_fun(const std::string& zoomnum, bool clue, const std::string& remove, int hint) {
    lk::Node* overlay = testing_mc.get();
    if (!testing) {
        set_active(overlay, false);
        return;
    }
    if (!overlay) return;
    if (zoom) {
        set_active(overlay->find_child("view"), true);
        set_label(overlay, "zoom", "Zoom-" + zoomnum);
        set_label(overlay, "clue", std::string("Clue-") + (clue ? "True" : "False"));
        set_label(overlay, "i_remove", "Remove-" + remove);
        set_label(overlay, "hint", "Hint-" + std::to_string(hint));
    } else {
        set_label(overlay, "zoom", "");
        set_label(overlay, "clue", "Hint Showing-" + zoomnum);
        set_label(overlay, "i_remove", "");
        set_label(overlay, "hint", "");
        set_active(overlay->find_child("view"), false);
    }
    // Shown last, when its lines already hold the new text.
    overlay->set_active(true);
}

void Global::progress_testing_show() {
    if (testing) {
        set_label(testing_mc.get(), "total_Progress", "%-" + std::to_string(total_progress_count));
        set_label(testing_mc.get(), "solve_Progress", "%-" + std::to_string(progress_count));
    }
    // Stands outside the testing branch because the progress update is needed in normal play too.
    game_progress_update();
}

void Global::testing_disable() {
    if (lk::Node* btn = node().find("Title/Test_Btn")) btn->set_active(false);
    testing = false;
    // Hidden here directly, since test_fun would hide it only on its next call.
    set_active(testing_mc.get(), false);
}

// The reflector writes straight into the registry entry for "Global", so the added fields and
// operations join those from reflect. fn runs at once and is not kept.
void Global::reflect_more(const std::function<void(lk::Reflector<Global>&)>& fn) {
    auto& info = lk::Registry::instance().add<Global>("Global");
    lk::Reflector<Global> r(info.fields, &info.operations);
    fn(r);
}

void Global::shake_effect() {
    // A newer shake takes over from a running one from the same resting place, so overlapping
    // shakes never leave the screen offset.
    if (shake_tween_ && shake_tween_->is_active()) {
        shake_tween_->kill();
        node().set_local_position(shake_home_);
    } else {
        // Recorded only when no shake is running, because only then is the node at rest. Taken in
        // the middle of a shake, at an offset of 0.08 say, that offset would become the new home.
        shake_home_ = node().local_position();
    }
    // The handle is kept so that the next call can find this shake and end it.
    shake_tween_ = world().tweens().shake(node(), 0.5f, {0.1f, 0.1f, 0}, 10, 90.0f, true);
    world().platform().device().vibrate();
}
