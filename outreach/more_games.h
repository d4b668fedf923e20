#pragma once
// The default store links of the more-games tiles: the build's settings "more_games.link1" to
// "more_games.link6", else the built-in ones.
#include <cstddef>
#include <string>

#include "platform/core/settings.h"

namespace more_games {

std::string default_link(const lk::Settings& settings, std::size_t k);
// Puts the default links in place of the built-in ones (at start-up, before the remote table).
void apply_link_settings(const lk::Settings& settings);
// The address tile `num` (1 to 6) opens: its link, or the first default when it has none.
std::string tile_link(const lk::Settings& settings, int num);
// Whether the panel has a tile that leads somewhere; a panel of stand-in links is not offered.
bool worth_offering(const lk::Settings& settings);

}  // namespace more_games
