#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

namespace {
using game::set_active;
}  // namespace

void Global::on_start() {
    // The command line's --package-build turns the host build on whatever the scene says.
    if (world().settings().package_build) package_build = true;
    if (!Canvas) Canvas = &node();
    // The maker's site and the developer's store page are build settings; a scene may name its own page.
    website_name = world().settings().service("menus.maker_site", website_name);
    if (android.empty()) android = world().settings().service("menus.android", "");
    lk::Node& root = node();
    auto& platform = world().platform();

    lk::Vec2 px = platform.device().screen_size();
    if (px.x > 0 && px.y > 0) screen_fit = (px.x / 1600.0f) / (px.y / 720.0f);
    root.set_local_scale({screen_fit * 0.01f, screen_fit * 0.01f, 0});
    Canvas_scale = {root.local_scale().x, root.local_scale().y};

    if (lk::Node* box = root.find_child("Box")) {
        ibox_pos = box->local_position();
        box->set_active(false);
    }
    set_active(root.find_child("inventory"), false);

    if (platform.storage().exists(save_path())) {
        LoadGame();
        lk::log::debug("load game");
        purchase_checker();
    } else {
        lk::log::debug("save file not exist");
    }
    // Also after a damaged file was set aside: start-up always leaves a readable file behind.
    if (!platform.storage().exists(save_path())) SaveGame();

    if (testing) {
        Coins = 1000;
        coin_update();
        set_active(root.find("Title/Test_Btn"), true);
    }
    if (package_build) {
        if (lk::Node* black = root.find_child("black_mc"))
            Black_mc = black;
        else
            lk::log::error("black_mc...missing");
    }
    if (lk::Node* version = root.find("Title/version"))
        if (auto* label = version->get<lk::TextLabel>()) label->text = current_version;

    set_active(root.find_child("black"), false);
    set_active(root.find_child("Title"), true);
    set_active(Left_menu_mc.get(), false);

    if (world().settings().is_web()) {
        gd_first_ad_calling();
    } else if (world().settings().is_android()) {
        set_active(root.find("inventory/Web_logo"), false);
        set_active(root.find("inventory/Android_link"), false);
    }

    lk::Node* home = Left_menu_mc ? Left_menu_mc->find_child("Home") : nullptr;
    lk::Node* android_btn = Left_menu_mc ? Left_menu_mc->find_child("Android") : nullptr;
    if (package_build) {
        send_host_message("get_coins", "coin");
        set_active(home, true);
        set_active(android_btn, false);
    } else if (world().settings().is_android()) {
        set_active(home, false);
        set_active(android_btn, false);
    } else {
        // The walkthrough video is free outside the phone app and the host build.
        video_activated = true;
        set_active(home, false);
        set_active(android_btn, true);
        if (coin_txt)
            if (auto* label = coin_txt->get<lk::TextLabel>()) label->text = std::to_string(Coins);
    }
    // The walkthrough may have just become free: its button shows unlocked, not priced.
    purchase_checker();
    remote_config_request();
    // After the store links are in place: only buttons that lead somewhere are shown.
    if (menu_link) menu_link->prepare_side_menu(*this);
}
