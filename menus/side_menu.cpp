// The side menu's dispatcher: paid helps, and what each button does on each platform.
#include "core/game_util.h"
#include "core/global.h"
#include "items/property.h"
#include "menus/developer_page.h"
#include "menus/solved_counter.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "platform/tween/tweens.h"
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

// A button that offers nothing now still answers: the wrong sound and a shake of what it shows.
void refuse(Global& g, lk::Node& button) {
    g.Play_Sound("wrong_clk_snd");
    for (const char* part : {"i_con", "no_hint"}) {
        lk::Node* icon = button.find_child(part);
        if (!icon || !icon->active_self()) continue;
        auto& tweens = g.world().tweens();
        tweens.kill(*icon, true);
        tweens.shake(*icon, 0.35f, {12, 4, 0}, 6, 30, true);
    }
}
}  // namespace

namespace menus {

void MenuCalls::left_menu_fun(Global& g, lk::Node& click_mc) {
    if (!g.mouse_enabled) return;
    const std::string name = click_mc.name();
    auto& settings = g.world().settings();
    auto& device = g.world().platform().device();

    // A help that cannot be shown here is not sold.
    auto* book = g.zoom_container ? g.zoom_container->get<Container_Zoom>() : nullptr;
    if (name == "Book" && !book) {
        lk::log::warning("left_menu_fun: no clue book on the zoom container");
        return;
    }
    // A view without a page, or whose page is not offered yet, sells and opens nothing.
    if (name == "Book" && !book->page_offered()) {
        refuse(g, click_mc);
        return;
    }
    if (bool* unlocked = paid_flag(name); unlocked && !*unlocked) {
        auto* price = click_mc.get<Property>();
        if (!price) {
            lk::log::warning("left_menu_fun: " + name + " has no price");
            return;
        }
        if (!g.coin_pay(price->val)) return;
        *unlocked = true;
        // Views past the book's pages are covered by the book flag alone.
        if (name == "Book") g.book_arr.set(g.current_zoom);
        set_active(click_mc.find_child("coin"), false);
        set_active(click_mc.find_child("i_con"), true);
        g.coin_update();
        if (name == "Book") g.SaveGame();
    }

    if (name == "Book") {
        book->zoom_book_open();
    } else if (name == "Video_Btn") {
        if (g.package_build)
            g.send_host_message("Youtube", "Youtube");
        else if (!settings.is_android())
            rooms::open_address(g.world(), g.walkthrough);
        if (settings.is_android()) {
            std::string page = menus::video_watch_page(settings, g.youtube);
            if (page.empty())
                lk::log::warning("left_menu_fun: no walkthrough video to open");
            else
                device.open_url(page);
        }
    } else if (name == "Purchase") {
        if (g.package_build) {
            g.send_host_message("Purchase", "Purchase");
        } else if (auto* offer = click_mc.get<Property>(); offer && offer->pro == 1) {
            // Over the view as it is: an open panel must not start over for a video watched in passing.
            if (lk::Node* popup = g.node().find_child("RV_Popup"))
                g.ui_popup_open_over_view(*popup);
            else
                lk::log::warning("left_menu_fun: no RV_Popup");
        } else if (offer) {
            // Resting after a video: the greyed offer still answers, so the press is not lost.
            refuse(g, click_mc);
        }
    } else if (name == "Area_Show") {
        g.mouse_enabled = false;
        lk::Node* room = g.node().find_child("Bg" + std::to_string(g.current_bg));
        if (auto* bg = room ? room->get<Bg_Enter>() : nullptr) bg->Area_viewer_fun();
        g.invoke("mouse_enab_fun", 2.5f);
    } else if (name == "More_Games") {
        if (g.package_build) {
            g.send_host_message("More_Games", "More_Games");
        } else if (settings.is_android()) {
            if (lk::Node* panel = g.node().find_child("More_Games")) g.ui_popup_open(*panel);
        } else {
            rooms::open_address(g.world(), g.more_games);
        }
    } else if (name == "Home") {
        if (g.package_build) {
            auto* label = g.game_progress_mc ? g.game_progress_mc->get<lk::TextLabel>() : nullptr;
            g.send_host_message("percentage", label ? label->text : "");
            g.send_host_message("Home", "Home");
        }
    } else if (name == "Android") {
        if (settings.is_web()) {
            if (lk::Node* panel = g.node().find_child("More_Games")) g.ui_popup_open(*panel);
        } else {
            std::string page = menus::developer_page(settings, device.application_id(), g.android);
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
            g.bg_music = false;
            g.vfx_sound = true;
            g.Stop_Sound("Bg_snd");
        } else if (shown(1)) {
            set_active(icons[1], false);
            set_active(icons[2], true);
            g.bg_music = false;
            g.vfx_sound = false;
            g.Stop_Sound("Bg_snd");
        } else if (shown(2)) {
            set_active(icons[2], false);
            set_active(icons[0], true);
            g.bg_music = true;
            g.vfx_sound = true;
            g.Stop_Sound("Bg_snd");
            g.Play_Sound("Bg_snd");
        }
    } else {
        lk::log::debug("function_empty");
    }
    g.SaveGame();
}

void MenuCalls::link_open(Global& g, const std::string& link) {
    rooms::open_address(g.world(), link);
}

}  // namespace menus
