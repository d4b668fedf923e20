/*
 * Runs the title page by switching scene nodes on and off. on_start prepares the page from the
 * saved resume flag, and the registered operations then respond to it. Starting afresh and
 * resuming share show_play_screen and differ only in the data reset. alert_display is class-wide
 * and decides whether inst_fun opens the instructions or first raises the alert.
 */
#include "core/title.h"

#include "core/game_util.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

void Title::reflect(lk::Reflector<Title>& r) {
    r.op("play_fun", &Title::play_fun);
    r.op("resume_fun", &Title::resume_fun);
    r.op("inst_fun", &Title::inst_fun);
    r.op("alert_cancel_fun", &Title::alert_cancel_fun);
    r.op("MouseDown", &Title::MouseDown);
}

// Paths start at the world's root, not at this node, so nodes outside the title can be reached.
lk::Node* Title::at(const char* path) const {
    if (!has_world() || !world().has_root()) return nullptr;
    return world().root().find(path);
}

namespace {
using game::set_active;
}  // namespace

void Title::on_start() {
    Global = Global::find(world());
    if (Global::resume) {
        set_active(at("Title/Play_Page/Resume"), true);
    } else {
        set_active(at("Title/Play_Page/Resume"), false);
        // With nothing to resume there is no progress to warn about, so inst_fun opens the
        // instructions at once.
        alert_display = true;
    }
    Global::Score = world().random().range(5000, 15000);
    if (Global && Global->Custom_Script) Global->Custom_Script->set_cursor(0);
}

void Title::inst_fun() {
    if (alert_display) {
        set_active(at("Title/inst"), true);
        set_active(at("Title/Play_Page"), false);
    } else {
        // Set as the alert opens, so the next call goes on to the instructions; alert_cancel_fun
        // leaves it set.
        alert_display = true;
        set_active(at("Title/Play_Page/Alert"), true);
    }
}

void Title::alert_cancel_fun() {
    set_active(at("Title/Play_Page/Alert"), false);
}

void Title::play_fun() {
    if (!Global) return;
    if (world().settings().is_web()) Global->gd_first_ad_calling();
    // Must come before the play screen is shown, so play begins on reset data.
    Global->ResetData();
    show_play_screen();
}

void Title::resume_fun() {
    if (!Global) return;
    if (world().settings().is_web()) Global->gd_first_ad_calling();
    show_play_screen();
}

// Uses Global unchecked: callers must test it first, as both do.
void Title::show_play_screen() {
    set_active(at("Title"), false);
    set_active(at("Bg1"), true);
    set_active(at("black"), true);
    set_active(at("inventory"), true);
    set_active(Global->Left_menu_mc.get(), true);
    set_active(at("inventory/Boxes"), true);
    Global->Play_Sound("Bg_snd");
}

void Title::MouseDown() {
    world().platform().capture().capture(
        [](const std::string& texture, int, int) { lk::log::debug("SomeLevel " + texture); });
}
