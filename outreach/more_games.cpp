// The more-games panel: six tiles with icons and store links, which the remote table may replace.
#include "outreach/more_games.h"
#include "core/global.h"
#include "core/page_address.h"
#include "outreach/ads_link.h"
#include "outreach/image_downloader.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

namespace more_games {

std::string default_link(const lk::Settings& settings, std::size_t k) {
    static const AdsState built_in{};
    return settings.service("more_games.link" + std::to_string(k + 1),
                            built_in.game_link_arr[k].value_or(""));
}

void apply_link_settings(const lk::Settings& settings) {
    for (std::size_t k = 0; k < 6; ++k)
        Global::game_link_arr[k] = default_link(settings, k);
}

std::string tile_link(const lk::Settings& settings, int num) {
    const auto& link = Global::game_link_arr[static_cast<std::size_t>(num - 1)];
    return link && !link->empty() ? *link : default_link(settings, 0);
}

bool worth_offering(const lk::Settings& settings) {
    for (int k = 1; k <= 6; ++k)
        if (game::leads_somewhere(tile_link(settings, k))) return true;
    return false;
}

}  // namespace more_games

namespace outreach {

void AdsCalls::more_game_refresh(Global& g) {
    // The links may have changed: the side menu offers the panel only while a tile leads somewhere.
    if (Global::menu_link) Global::menu_link->prepare_side_menu(g);
    for (int k = 1; k <= 6; ++k) {
        const auto& address = Global::game_icon_arr[static_cast<std::size_t>(k - 1)];
        // A cell the table did not have ends the refresh; tiles before it keep their downloads.
        if (!address) return;
        if (address->find("Icon_Link") != std::string::npos) continue;
        lk::Node* tile = static_cast<std::size_t>(k) <= g.android_promotion_arr.size()
                             ? g.android_promotion_arr[static_cast<std::size_t>(k - 1)].get()
                             : nullptr;
        lk::Node* icon = tile ? tile->find_child("Icon") : nullptr;
        lk::Image* image = icon ? icon->get<lk::Image>() : nullptr;
        if (!image) {
            lk::log::warning("more games: tile " + std::to_string(k) + " has no Icon image");
            continue;
        }
        lk::log::debug(g.node().name() + "game..." + std::to_string(k) + "...url..." + *address);
        std::string own = image->image;
        image_downloader::fetch(g.world(), *address, *image, own, own, /*cache=*/false);
    }
}

void AdsCalls::moregames_link(Global& g, int num) {
    if (num < 1 || num > 6) {
        lk::log::warning("more games: no tile " + std::to_string(num));
        return;
    }
    g.world().platform().device().open_url(more_games::tile_link(g.world().settings(), num));
}

}  // namespace outreach
