#pragma once
// The spreadsheet the makers keep online: which network serves each format, the ad pacing counts and
// switches, and the more-games icons and links. Read once per run; cells are applied in a fixed
// order, and a missing count or switch cell ends the reading there (what came before it stays).
#include <optional>
#include <string>

#include "platform/core/settings.h"
#include "platform/services/http.h"

class Global;

namespace remote_table {

// The spreadsheet's read address from the settings, or "" (and the reason) when they do not make one.
std::string request_url(const lk::Settings& settings, std::string& why_not);

// Applies an answer to Global's class-wide ad settings. False when nothing could be read (no
// connection, a truncated or too large answer): every setting keeps its value.
bool apply(Global& global, const lk::Http::Response& response, bool android);

// Seconds the request may take: the setting "remote_table.timeout_seconds", else 15.
double timeout(const lk::Settings& settings);

// Whole decimal numbers only (surrounding spaces allowed, no fraction), within 32 bits.
std::optional<int> whole_number(const std::string& text);

}  // namespace remote_table
