// Sound modes and the calls between the game and a host page.
#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "platform/tween/tweens.h"

namespace {
using game::set_active;

// Handles a node carrying a Sprite, an Image or both; with neither, the call changes nothing.
void set_alpha(lk::Node& n, float a) {
    if (auto* s = n.get<lk::Sprite>()) s->set_alpha(a);
    if (auto* i = n.get<lk::Image>()) i->set_alpha(a);
}

}  // namespace

// The package_build test sits here so that callers need none: in other builds each message is
// dropped without a log line.
void Global::send_host_message(const std::string& name, const std::string& value) {
    if (!package_build) return;
    world().platform().host().send_message_fun("Quillmoor_1", name, value);
}

// The mode is stored and reported before the switch, so a value outside 1..3, say 7, still lands
// in main_music_val and reaches the host, while the icons, both flags and the playing track stay
// as they were.
void Global::game_music_control(int music_val) {
    main_music_val = music_val;
    send_host_message("music", std::to_string(main_music_val));
    lk::Node* icons = Left_menu_mc ? Left_menu_mc->find_child("Sound") : nullptr;
    auto show_icon = [&](int shown) {
        if (!icons) return;
        // Exactly one of children 0..2 matches: mode 2 passes shown = 1, which turns child 1 on
        // and children 0 and 2 off.
        for (int i = 0; i < 3; ++i)
            set_active(icons->child(i), i == shown);
    };
    switch (music_val) {
        case 1:
            show_icon(0);
            bg_music = true;
            vfx_sound = true;
            // Stopping first means that choosing mode 1 again starts from a stopped track.
            Stop_Sound("Bg_snd");
            Play_Sound("Bg_snd");
            break;
        case 2:
            show_icon(1);
            bg_music = false;
            vfx_sound = true;
            Stop_Sound("Bg_snd");
            break;
        case 3:
            show_icon(2);
            bg_music = false;
            vfx_sound = false;
            Stop_Sound("Bg_snd");
            break;
        default:
            break;
    }
}

// Values other than 0 and 1 leave the flag alone. main_music_val and the menu icon do not follow a
// change made here.
void Global::game_vfx_control(int vfx_val) {
    if (vfx_val == 0) vfx_sound = false;
    if (vfx_val == 1) vfx_sound = true;
}

void Global::nimbus_call(const std::string& domain) {
    lk::log::debug("domain_name" + domain);
    website_name = domain;
}

void Global::webview_game_complete() {
    send_host_message("Completed", "Completed");
}

void Global::back_to_game() {
    if (!Black_mc) return;
    Black_mc->set_active(true);
    // black_end leaves the alpha at 0, so without this reset a second use would fade from 0 to 0
    // and show nothing.
    set_alpha(*Black_mc, 1);
    // Held for 0.2 s, then faded out over 0.2 s; black_end tidies up after both.
    if (auto* sprite = Black_mc->get<lk::Sprite>()) world().tweens().fade(*sprite, 0, 0.2f).delay(0.2f);
    if (auto* image = Black_mc->get<lk::Image>()) world().tweens().fade(*image, 0, 0.2f).delay(0.2f);
    invoke("black_end", 0.4f);
}

// Runs 0.4 s after back_to_game, so the reference is tested again instead of relying on the
// earlier check.
void Global::black_end() {
    if (!Black_mc) return;
    set_alpha(*Black_mc, 0);
    Black_mc->set_active(false);
}

void Global::ita_mid_call() {
    if (!ads_link || !ads_link->show_interstitial(*this)) lk::log::debug("ita_mid_call: no ad manager");
}

void Global::game_end() {
    send_host_message("game_completed", "game_completed");
    lk::log::debug("Final...Percentage..value...." + std::to_string(progress_count));
}
