// The side menu's dispatcher: paid helps, and what each button does on each platform.
#include "core/game_util.h"
#include "core/global.h"
#include "items/property.h"
#include "menus/developer_page.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "rooms/bg_enter.h"
#include "rooms/container_zoom.h"
#include "rooms/url_opener.h"

namespace {
using game::set_active;

// The unlock flag of a paid help, null for the other buttons.
bool* paid_flag(const std::string& name) {
    if (name == "Book") return &Global::book_activated;
    if (name == "Video_Btn") return &Global::video_activated;
    if (name == "Area_Show") return &Global::area_activated;
    return nullptr;
}
}  // namespace

void Global::left_menu_fun(lk::Node& click_mc) {
    if (!mouse_enabled) return;
    const std::string name = click_mc.name();
    auto& settings = world().settings();
    auto& device = world().platform().device();

    // A help that cannot be shown here is not sold.
    auto* book = zoom_container ? zoom_container->get<Container_Zoom>() : nullptr;
    if (name == "Book" && !book) {
        lk::log::warning("left_menu_fun: no clue book on the zoom container");
        return;
    }
    if (bool* unlocked = paid_flag(name); unlocked && !*unlocked) {
        auto* price = click_mc.get<Property>();
        if (!price) {
            lk::log::warning("left_menu_fun: " + name + " has no price");
            return;
        }
        if (!coin_pay(price->val)) return;
        *unlocked = true;
        // Views past the book's pages are covered by the book flag alone.
        if (name == "Book") book_arr.set(current_zoom);
        set_active(click_mc.find_child("coin"), false);
        set_active(click_mc.find_child("i_con"), true);
        coin_update();
        if (name == "Book") SaveGame();
    }

    if (name == "Book") {
        book->zoom_book_open();
    } else if (name == "Video_Btn") {
        if (package_build)
            send_host_message("Youtube", "Youtube");
        else if (!settings.is_android())
            rooms::open_address(world(), walkthrough);
        if (settings.is_android()) {
            std::string page = menus::video_watch_page(settings, youtube);
            if (page.empty())
                lk::log::warning("left_menu_fun: no walkthrough video to open");
            else
                device.open_url(page);
        }
    } else if (name == "Purchase") {
        if (package_build) {
            send_host_message("Purchase", "Purchase");
        } else if (auto* offer = click_mc.get<Property>(); offer && offer->pro == 1) {
            if (lk::Node* popup = node().find_child("RV_Popup"))
                ui_popup_open(*popup);
            else
                lk::log::warning("left_menu_fun: no RV_Popup");
        }
    } else if (name == "Area_Show") {
        mouse_enabled = false;
        lk::Node* room = node().find_child("Bg" + std::to_string(current_bg));
        if (auto* bg = room ? room->get<Bg_Enter>() : nullptr) bg->Area_viewer_fun();
        invoke("mouse_enab_fun", 2.5f);
    } else if (name == "More_Games") {
        if (package_build) {
            send_host_message("More_Games", "More_Games");
        } else if (settings.is_android()) {
            if (lk::Node* panel = node().find_child("More_Games")) ui_popup_open(*panel);
        } else {
            rooms::open_address(world(), more_games);
        }
    } else if (name == "Home") {
        if (package_build) {
            auto* label = game_progress_mc ? game_progress_mc->get<lk::TextLabel>() : nullptr;
            send_host_message("percentage", label ? label->text : "");
            send_host_message("Home", "Home");
        }
    } else if (name == "Android") {
        if (settings.is_web()) {
            if (lk::Node* panel = node().find_child("More_Games")) ui_popup_open(*panel);
        } else {
            std::string page = menus::developer_page(settings, device.application_id(), android);
            if (page.empty())
                lk::log::warning("left_menu_fun: no developer page to open");
            else
                device.open_url(page);
        }
    } else if (name == "Sound") {
        lk::Node* icons[3] = {click_mc.child(0), click_mc.child(1), click_mc.child(2)};
        auto shown = [&](int i) { return icons[i] && icons[i]->active_self(); };
        if (shown(0)) {
            set_active(icons[0], false);
            set_active(icons[1], true);
            bg_music = false;
            vfx_sound = true;
            Stop_Sound("Bg_snd");
        } else if (shown(1)) {
            set_active(icons[1], false);
            set_active(icons[2], true);
            bg_music = false;
            vfx_sound = false;
            Stop_Sound("Bg_snd");
        } else if (shown(2)) {
            set_active(icons[2], false);
            set_active(icons[0], true);
            bg_music = true;
            vfx_sound = true;
            Stop_Sound("Bg_snd");
            Play_Sound("Bg_snd");
        }
    } else {
        lk::log::debug("function_empty");
    }
    SaveGame();
}

void Global::exit_function() {
    world().platform().device().quit();
}

void Global::link_open(const std::string& link) {
    rooms::open_address(world(), link);
}
