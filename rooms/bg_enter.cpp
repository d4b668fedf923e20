/*
 * Sets up the screen when a background is shown and marks its unfinished spots on request.
 * on_enable publishes the background's two neighbour numbers through Global, where Bgmove reads
 * them, and fits the shared arrows to them before saving. on_start records the clues seen here,
 * and Area_viewer_fun matches child spots to markers under Area_Shower.
 */
#include "rooms/bg_enter.h"

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/particles.h"
#include "rooms/area_show.h"
#include "rooms/scene_util.h"
#include "rooms/seen_list.h"

void Bg_Enter::reflect(lk::Reflector<Bg_Enter>& r) {
    r.field("left_bg_num", &Bg_Enter::left_bg_num).range(0, 314);
    r.field("right_bg_num", &Bg_Enter::right_bg_num).range(0, 314);
    r.field("left_bg_rot", &Bg_Enter::left_bg_rot);
    r.field("right_bg_rot", &Bg_Enter::right_bg_rot);
    r.field("seen_true", &Bg_Enter::seen_true);
    r.op("Area_viewer_fun", &Bg_Enter::Area_viewer_fun);
}

void Bg_Enter::reset_class_state() {
    left_arw = nullptr;
    right_arw = nullptr;
    Global = nullptr;
}

namespace {
void place_arrow(lk::Node* arrow, std::int32_t target, std::int32_t rot) {
    if (!arrow) return;
    // The arrows are shared by the backgrounds and Bgmove shrinks them on a press, so each entry
    // starts them at full size again.
    arrow->set_local_scale({100, 100, 1});
    if (target == 0) {
        arrow->set_active(false);
        return;
    }
    arrow->set_active(true);
    lk::Vec3 r = arrow->local_rotation();
    r.z = static_cast<float>(rot);
    arrow->set_local_rotation(r);
}
}  // namespace

void Bg_Enter::on_enable() {
    Global = Global::find(world());
    if (!Global) {
        lk::log::warning("Bg_Enter: no Global on the root node");
        return;
    }
    Global->test_fun(seen_true, false, "0", 0);
    lk::Node& root = world().root();
    left_arw = root.find("inventory/left_arw");
    right_arw = root.find("inventory/right_arw");
    // Bgmove looks these up at the time of the press, so they have to follow the background on
    // screen.
    Global::left_bg_num = left_bg_num;
    Global::right_bg_num = right_bg_num;
    place_arrow(left_arw.get(), left_bg_num, left_bg_rot);
    place_arrow(right_arw.get(), right_bg_num, right_bg_rot);
    Global::resume = true;
    Global->SaveGame();
}

void Bg_Enter::on_start() {
    Global = Global::find(world());
    if (!Global) return;
    Global::resume = true;
    if (!seen_true.empty())
        rooms::set_seen_list(*Global, seen_true, "Bg_Enter " + node().name() + " seen_true");
    if (right_bg_rot == -90) Global->open_new_bg_ad_fun();
    Global::Bg_Entered = true;
    Global->progress_testing_show();
}

void Bg_Enter::Area_viewer_fun() {
    if (!Global) Global = Global::find(world());
    if (!Global) return;
    lk::Node* shower = Global->Area_Shower.get();
    int k = 0;
    for (auto& child : node().children()) {
        // Every child counts, with or without an Area_Show: a spot that is the third child uses
        // marker Area3. Reordering the children therefore changes which marker a spot gets.
        ++k;
        auto* spot = child->get<Area_Show>();
        if (!spot || Global->conditions_checker(spot->zoom_view_end)) continue;
        lk::Node* marker = rooms::child_of(shower, "Area" + std::to_string(k));
        if (!marker) {
            lk::log::warning("Area_viewer_fun: no marker Area" + std::to_string(k));
            continue;
        }
        marker->set_active(true);
        // The marker hangs under another parent than the spot, so a local position would not carry
        // over.
        marker->set_position(child->position());
        marker->set_local_scale({spot->scale, spot->scale, spot->scale});
        if (auto* fx = marker->get_in_children<lk::ParticleEffect>()) fx->play();
    }
}
