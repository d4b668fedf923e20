/*
 * Judges service settings against one fixed table that pairs each name with the kind of value it
 * takes. check_service_setting looks a name up there and words the warning, and
 * known_service_settings lists the same names in table order. Nothing is changed here: the
 * settings reader stores the value whatever the answer is.
 */
#include "app/service_settings.h"

#include <cmath>
#include <cstdlib>

namespace lk {

namespace {

enum class Takes { text, on, off, seconds };  // on, off: "on" or "off", anything else counts as this

struct Known {
    std::string name;
    Takes takes = Takes::text;
    double lowest = 0, highest = 0;  // seconds: the range allowed
    // With a lowest of 0, this refuses "0" for remote_table.timeout_seconds, while
    // house_ads.rewarded_seconds accepts it.
    bool above_lowest = false;       // seconds: the lowest itself is not allowed
};

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::vector<Known>& known() {
    static const std::vector<Known> all = [] {
        std::vector<Known> k = {
            {"ads.test_device_id"},
            {"aids.hint_markers", Takes::on},
            {"house_ads.enabled", Takes::off},
            {"house_ads.fail_initialize"},
            {"house_ads.fail_load"},
            {"house_ads.fail_show"},
            {"house_ads.rewarded_seconds", Takes::seconds, 0, 600},
            {"menus.android"},
            {"menus.maker_site"},
            {"menus.video_site"},
            {"push.app_id"},
            {"remote_table.host"},
            {"remote_table.key"},
            {"remote_table.sheet_id"},
            {"remote_table.timeout_seconds", Takes::seconds, 0, 120, true},
        };
        for (int i = 1; i <= 3; ++i) {
            k.push_back({"menus.brand" + std::to_string(i)});
            k.push_back({"menus.brand" + std::to_string(i) + ".developer_page"});
        }
        for (int i = 1; i <= 6; ++i)
            k.push_back({"more_games.link" + std::to_string(i)});
        return k;
    }();
    return all;
}

std::string number_text(double v) {
    // std::to_string writes six decimals: 600 comes as "600.000000", loses its trailing zeros down
    // to "600.", then the point. The point stops the trim, so the zeros of 600 itself stay.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string check_service_setting(const std::string& name, const std::string& value) {
    for (const Known& k : known()) {
        if (k.name != name) continue;
        switch (k.takes) {
            case Takes::text:
                return "";
            case Takes::on:
            case Takes::off:
                // The match is exact, so "On" or an empty value is warned about too.
                if (value == "on" || value == "off") return "";
                return "expected \"on\" or \"off\", got \"" + value + "\"; it counts as " +
                       (k.takes == Takes::on ? "on" : "off");
            case Takes::seconds: {
                char* end = nullptr;
                // strtod reads empty text as 0, which a range from 0 would accept; NaN makes it
                // fail isfinite instead. The test on end refuses trailing text such as "30s".
                double v = value.empty() ? std::nan("") : std::strtod(value.c_str(), &end);
                bool fits = std::isfinite(v) && end && *end == '\0' && v <= k.highest &&
                            (k.above_lowest ? v > k.lowest : v >= k.lowest);
                if (fits) return "";
                return "expected seconds " + std::string(k.above_lowest ? "above " : "from ") +
                       number_text(k.lowest) + (k.above_lowest ? " up to " : " to ") +
                       number_text(k.highest) + ", got \"" + value + "\"; the default is used";
            }
        }
    }
    return "no part of the game reads this name; it is ignored";
}

std::vector<std::string> known_service_settings() {
    std::vector<std::string> out;
    for (const Known& k : known())
        out.push_back(k.name);
    return out;
}

}  // namespace lk
