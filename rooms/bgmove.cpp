/*
 * Turns a press and release on an arrow into a change of background. The shared bgmove_enable goes
 * from 0 to 1 on the press, to 2 on a release that is carried out, and back to 0 through the
 * delayed clk_enab_fun. pressed_ ties the release to the arrow that took the press, and drop_press
 * is the way back for a press that cannot be completed.
 */
#include "rooms/bgmove.h"

#include <optional>
#include <string>

#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "rooms/number_lock_link.h"
#include "rooms/scene_util.h"
#include "rooms/view_tweens.h"

void Bgmove::reflect(lk::Reflector<Bgmove>& r) {
    r.op("clk_enab_fun", &Bgmove::clk_enab_fun);
}

void Bgmove::reset_class_state() {
    Global = nullptr;
    temp_bgscale = {};
    bgmove_enable = 0;
    pressed_ = nullptr;
}

void Bgmove::on_start() {
    Global = Global::find(world());
    if (node().name().find("arw") != std::string::npos)
        if (auto* s = node().get<lk::Sprite>()) s->order = 10;  // arrows draw above the background
}

bool Bgmove::under_number_lock() const {
    return rooms::number_lock_on(node().parent()) != nullptr;
}

void Bgmove::clk_enab_fun() {
    bgmove_enable = 0;
}

bool Bgmove::takes_press() {
    return !Global::menu_open && bgmove_enable == 0 && Global::mouse_enabled;
}

bool Bgmove::takes_tap() const {
    auto target = target_bg();
    return takes_press() && target && *target > 0;
}

void Bgmove::on_pointer_down(const lk::PointerEvent&) {
    if (!takes_press()) return;
    // The size is taken before the arrow shrinks, because both ways of ending the press scale back
    // to it.
    temp_bgscale = node().local_scale();
    bgmove_enable = 1;
    pressed_ = this;
    if (!under_number_lock()) {
        lk::Vec3 s = temp_bgscale;
        rooms::scale_to(node(), {s.x * 0.9f, s.y * 0.9f, s.z}, 0.1f);
    }
}

void Bgmove::drop_press() {
    bgmove_enable = 0;
    pressed_ = nullptr;
    if (!under_number_lock()) rooms::scale_to(node(), temp_bgscale, 0.1f);
}

// A hidden arrow never hears its release; its press must not keep every arrow dead.
void Bgmove::on_disable() {
    if (bgmove_enable == 1 && pressed_ == this) drop_press();
}

std::optional<std::int32_t> Bgmove::target_bg() const {
    const std::string& name = node().name();
    if (name == "left_arw") return Global::left_bg_num;
    if (name == "right_arw") return Global::right_bg_num;
    // Other names carry the number after their first three characters: "arw12" yields "12", while
    // a name of three characters or fewer has no target.
    if (name.size() <= 3) return std::nullopt;
    return rooms::parse_number(std::string_view(name).substr(3));
}

void Bgmove::on_pointer_up(const lk::PointerEvent&) {
    if (bgmove_enable != 1 || pressed_ != this) return;
    if (!Global::mouse_enabled) {
        // Another action closed the gate after the press: the arrow goes back to rest.
        drop_press();
        return;
    }
    if (!Global) Global = Global::find(world());
    if (!Global) {
        drop_press();
        return;
    }
    Global::mouse_enabled = false;
    // State 2 and the empty pressed_ are set before the backgrounds change. If hiding the old one
    // disables this arrow, on_disable then finds no press to drop.
    bgmove_enable = 2;
    pressed_ = nullptr;
    if (!under_number_lock()) rooms::scale_to(node(), temp_bgscale, 0.1f);

    lk::Node* canvas = &game::canvas_of(*Global);
    std::optional<std::int32_t> target = target_bg();
    lk::Node* next = target ? canvas->find_child("Bg" + std::to_string(*target)) : nullptr;
    if (!next) {
        // Content error: the room stays as it is rather than going blank.
        lk::log::warning("Bgmove " + node().name() + ": no background " +
                         (target ? "Bg" + std::to_string(*target) : std::string("number in the name")));
    } else {
        // The old background is found by current_bg, so it has to be hidden before the number is
        // overwritten.
        rooms::set_active(canvas->find_child("Bg" + std::to_string(Global::current_bg)), false);
        Global::current_bg = *target;
        Global->Play_Sound("Bgmove_snd");
        next->set_active(true);
    }
    Global->invoke("mouse_enab_fun", 0.2f);
    // This is reached for a missing background too; otherwise the state would stay at 2 and every
    // arrow would refuse presses.
    invoke("clk_enab_fun", 0.2f);
}
