/*
 * Builds the two web addresses the side menu opens: a store page chosen by matching brand tokens
 * against the application id, and a video page built from a host setting and an escaped
 * identifier. Both work from the settings passed in and keep no state.
 */
#include "menus/developer_page.h"

#include <cctype>

#include "platform/core/settings.h"

namespace menus {

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A video identifier goes into a query: anything but the unreserved characters is escaped, so it
// cannot add parameters or change the address.
std::string query_escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // One byte becomes three characters: '&' is 0x26, so 0x26 >> 4 gives 2, 0x26 & 15
            // gives 6, and the result is "%26".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string developer_page(const lk::Settings& settings, const std::string& application_id,
                           const std::string& fallback) {
    for (int i = 1; i <= 3; ++i) {
        std::string key = "menus.brand" + std::to_string(i);
        std::string token = settings.service(key, "");
        // An empty token would be found in every id and end the search here.
        if (token.empty()) continue;
        if (application_id.find(token) != std::string::npos ||
            application_id.find(lower(token)) != std::string::npos)
            return settings.service(key + ".developer_page", fallback);
    }
    return fallback;
}

std::string video_watch_page(const lk::Settings& settings, const std::string& video_id) {
    std::string site = settings.service("menus.video_site", "");
    if (site.empty() || video_id.empty()) return "";
    return "https://" + site + "/watch?v=" + query_escape(video_id);
}

}  // namespace menus
