/*
 * Fetches the online spreadsheet as JSON and copies its cells into Global's class-wide ad
 * settings. Get_Ad_Provider builds the address from the settings, sends the request and passes the
 * answer to apply, which reads cells through Sheet in a fixed order. A required cell that is
 * missing or unreadable stops the reading, and what was set before it stays set. Problems with the
 * settings, the connection or a cell end in a debug log line, not an exception.
 */
#include "outreach/remote_ad_table.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "outreach/ads_link.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

namespace remote_table {

constexpr std::size_t kMaxAnswer = 1u << 20;  // a spreadsheet of this size is a few kilobytes
constexpr double kTimeout = 15;

namespace {
// Members keep the order they came in: a cell's value is its first member.
using Json = nlohmann::ordered_json;

constexpr const char* kDefaultHost = "https://sheets.example.com";
constexpr std::size_t kSheetIdLength = 44;
constexpr std::size_t kKeyLength = 39;

// The accepted characters need no escaping in a URL, which lets request_url join the values in as
// they are. An empty string passes, so the callers check the length as well. The unsigned char
// matters because isalnum is undefined for negative values.
bool sheet_alphabet(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

bool web_host(const std::string& host) {
    auto scheme_end = host.find("://");
    if (scheme_end == std::string::npos || host.size() == scheme_end + 3) return false;
    std::string scheme = host.substr(0, scheme_end);
    if (scheme != "https" && scheme != "http") return false;
    // A host is an origin: nothing after it could be mistaken for part of the path or query.
    return host.find_first_of("?#@ ", scheme_end + 3) == std::string::npos && host.back() != '/';
}

// Null goes in and null comes out, here and in element, so a whole path can be chained and tested
// once at its end. The pointers lead into the document and live no longer than it does.
const Json* member(const Json* j, const char* key) {
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    return it == j->end() ? nullptr : &*it;
}

const Json* element(const Json* j, std::size_t i) {
    if (!j || !j->is_array() || i >= j->size()) return nullptr;
    return &(*j)[i];
}

class Sheet {
public:
    // With exceptions off, a body that is not JSON gives a discarded document, and cell then
    // answers nullopt for whatever is asked.
    explicit Sheet(const std::string& body) : doc_(Json::parse(body, nullptr, /*allow_exceptions=*/false)) {}

    // sheets[0].data[0].rowData[row].values[column].userEnteredValue, its first member as text.
    std::optional<std::string> cell(std::size_t row, std::size_t column) const {
        if (doc_.is_discarded()) return std::nullopt;
        const Json* grid = element(member(element(member(&doc_, "sheets"), 0), "data"), 0);
        const Json* value = member(element(member(element(member(grid, "rowData"), row), "values"), column),
                                   "userEnteredValue");
        if (!value || !value->is_object() || value->empty()) return std::nullopt;
        const Json& first = value->begin().value();
        if (first.is_string()) return first.get<std::string>();
        // Numbers become their JSON text: 5 gives "5", but 5.0 gives "5.0", which whole_number
        // refuses.
        if (first.is_number() || first.is_boolean()) return first.dump();
        return std::nullopt;
    }

private:
    Json doc_;
};

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

// Trims spaces, then requires the rest to be one number: " +12 " gives 12, "12.5" fails because
// parsing stops at the point, and 2147483648 fails as out of range.
std::optional<int> whole_number(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (b < e && text[b] == '+') ++b;
    if (b == e) return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    if (ec != std::errc() || end != text.data() + e) return std::nullopt;
    return value;
}

std::string request_url(const lk::Settings& settings, std::string& why_not) {
    std::string host = settings.service("remote_table.host", kDefaultHost);
    std::string sheet = settings.service("remote_table.sheet_id", "");
    std::string key = settings.service("remote_table.key", "");
    // Checked before the formats so that a build with nothing configured gets its own plain
    // reason.
    if (sheet.empty() || key.empty()) {
        why_not = "no spreadsheet or access key in the settings";
        return "";
    }
    // The key itself is never written out, only what is wrong with it.
    if (!web_host(host)) {
        why_not = "the host setting is not an http or https origin";
    } else if (sheet.size() != kSheetIdLength || !sheet_alphabet(sheet)) {
        why_not = "the spreadsheet identifier is not 44 letters, digits, '-' or '_'";
    } else if (key.size() != kKeyLength || !sheet_alphabet(key)) {
        why_not = "the access key is not 39 letters, digits, '-' or '_'";
    } else {
        return host + "/v4/spreadsheets/" + sheet + "?includeGridData=true&key=" + key;
    }
    return "";
}

double timeout(const lk::Settings& settings) {
    std::string text = settings.service("remote_table.timeout_seconds", "");
    char* end = nullptr;
    double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    // The whole text must be a number above 0 and at most 120. "90" gives 90, while "0", "121" and
    // "15s" fall back to 15.
    return !text.empty() && end && *end == '\0' && v > 0 && v <= 120 ? v : kTimeout;
}

bool apply(Global& g, const lk::Http::Response& r, bool android) {
    // An HTTP error still brings its whole body, which is read like any other answer.
    bool answered = r.ok || (r.status > 0 && r.error == "HTTP " + std::to_string(r.status));
    if (!answered) {
        lk::log::debug("remote ad table not read: " + r.error);
        return false;
    }
    // An answer without the expected cells, such as an error body, stops at the first count with
    // the settings untouched, and apply still returns true.
    Sheet sheet(r.body);
    auto stop = [](const char* why) {
        lk::log::debug(std::string("remote ad table: ") + why + "; the rest keep their defaults");
        return true;
    };

    // Rows and columns count from 0 here, so cell(5, 1) is row 6, column B of the spreadsheet.
    auto ita_count = sheet.cell(5, 1);
    auto ita_n = ita_count ? whole_number(*ita_count) : std::nullopt;
    if (!ita_n) return stop("row 6 holds no whole number");
    Global::android_ad_slider_cnt = *ita_n;
    auto web_count = sheet.cell(6, 1);
    auto web_n = web_count ? whole_number(*web_count) : std::nullopt;
    if (!web_n) return stop("row 7 holds no whole number");
    Global::web_ad_slider_cnt = *web_n;

    // These cells are optional: a missing check cell sets an empty string, and a missing icon or
    // link (rows 11 to 16, columns B and C) clears its entry instead of stopping the reading.
    Global::network_check_enable = sheet.cell(9, 1).value_or("");
    for (std::size_t k = 0; k < 6; ++k)
        Global::game_icon_arr[k] = sheet.cell(10 + k, 1);
    for (std::size_t k = 0; k < 6; ++k)
        Global::game_link_arr[k] = sheet.cell(10 + k, 2);

    auto start_ita = sheet.cell(7, 1);
    if (!start_ita) return stop("no start interstitial switch");
    // The match is a case-sensitive search within the text. "Yes please" counts on both platforms,
    // "yes" on Android alone and "YES" on neither. Without a match the flag keeps its value.
    if (contains(*start_ita, "Yes") || (android && contains(*start_ita, "yes"))) {
        Global::starting_ita_enable = true;
        // Scheduled, not called directly, so the network choices read further down can be set
        // before the ad is asked for.
        g.invoke("ShowInterestialAds", 1);
    }
    auto room_ita = sheet.cell(8, 1);
    if (!room_ita) return stop("no room interstitial switch");
    // This switch works the other way round: it is on unless the text contains "No", so "off"
    // leaves it on and "None" turns it off.
    Global::New_BG_Ita_Enable = !(contains(*room_ita, "No") || (android && contains(*room_ita, "no")));

    auto ita_network = sheet.cell(2, 1);
    if (!ita_network) return stop("no interstitial network");
    // "Nimbus" anywhere in the cell clears the flag; other text, "nimbus" in lower case included,
    // sets it.
    Global::main_ita_admob = !contains(*ita_network, "Nimbus");
    auto rv_network = sheet.cell(3, 1);
    if (!rv_network) return stop("no rewarded network");
    Global::main_RV_admob = !contains(*rv_network, "Nimbus");

    lk::log::debug("starting_ita_enable...." + Global::game_link_arr[3].value_or(""));
    g.more_game_refresh();
    return true;
}

}  // namespace remote_table

namespace outreach {

void AdsCalls::Get_Ad_Provider(Global& g) {
    std::string why_not;
    std::string url = remote_table::request_url(g.world().settings(), why_not);
    if (url.empty()) {
        lk::log::debug("remote ad table not requested: " + why_not);
        return;
    }
    Global::myad_json_url = url;
    lk::Http::Request request(url);
    request.timeout_seconds = remote_table::timeout(g.world().settings());
    request.max_bytes = remote_table::kMaxAnswer;
    // The callback may outlive the scene, so it keeps a checkable reference and not the address of
    // g.
    lk::Ref<Global> self(&g);
    g.world().platform().http().get(request, [self](const lk::Http::Response& r) {
        // The scene may have gone while the answer was on its way.
        if (Global* held = self.get(); held && held->has_world())
            remote_table::apply(*held, r, held->world().settings().is_android());
    });
}

}  // namespace outreach
