#include <gtest/gtest.h>

#include <functional>

#include "outreach/remote_ad_table.h"
#include "outreach_fixture.h"
#include "support/sheet_json.h"

using lk::PlatformId;
using lk::test::SheetRows;
using lk::test::text;
using outreach_test::OutreachFixture;

namespace {

const std::string kSheet(44, 's');
const std::string kKey = "AIzaFakeKey_for-the-tests-000000000000x";

struct RemoteTable : OutreachFixture {
    RemoteTable() {
        settings.services["remote_table.sheet_id"] = kSheet;
        settings.services["remote_table.key"] = kKey;
    }
    std::string url() const {
        return "https://sheets.example.com/v4/spreadsheets/" + kSheet + "?includeGridData=true&key=" + kKey;
    }
    // A live scene on `id` whose table request is answered with `rows`.
    void start(PlatformId id, const SheetRows& rows) {
        restart();
        settings.platform = id;
        lk::Http::Response r;
        r.ok = true;
        r.status = 200;
        r.body = lk::test::sheet_answer(rows);
        platform->http_.responses[url()] = r;
        lk::Node& root = make_scene();
        for (int k = 1; k <= 6; ++k) {
            lk::Node& tile = root.add_child("Tile" + std::to_string(k));
            tile.add_child("Icon").add<lk::Image>().image = "art/tile" + std::to_string(k) + ".svg";
            g->android_promotion_arr.push_back(&tile);
        }
        go_live();
        run_for(0.2f);
    }
    int icon_requests() {
        int n = 0;
        for (auto& u : platform->http_.requested)
            n += u.find("cdn.example.com") != std::string::npos;
        return n;
    }
};

struct Expected {
    int android_count = 3, web_count = 5;
    bool start_ad = false, room_ads = true, ita_primary = true, rv_primary = true;
    int icons = 0;
};

TEST_F(RemoteTable, CellsApplyInOrderAndStopAtTheFirstMissingSwitch) {
    using Edit = std::function<void(SheetRows&)>;
    auto cell = [](std::size_t row, std::size_t col, lk::test::SheetCell c) {
        return [=](SheetRows& rows) {
            if (rows.size() <= row) rows.resize(row + 1);
            if (rows[row].size() <= col) rows[row].resize(col + 1);
            rows[row][col] = c;
        };
    };
    auto rows_only = [](std::size_t n) { return [n](SheetRows& rows) { rows.resize(n); }; };
    struct Case {
        const char* name;
        PlatformId platform;
        Edit edit;
        Expected want;
    };
    const Expected usual{4, 6, true, true, true, true, 6};
    auto with = [&](std::function<void(Expected&)> f) {
        Expected e = usual;
        f(e);
        return e;
    };
    const Case cases[] = {
        {"the usual table", PlatformId::android, [](SheetRows&) {}, usual},
        {"Nimbus anywhere in row 2", PlatformId::android, cell(2, 1, text("Use NimbusAds")),
         with([](Expected& e) { e.ita_primary = false; })},
        {"empty row 2 keeps the primary", PlatformId::android, cell(2, 1, text("")), usual},
        {"Nimbus in row 3", PlatformId::web, cell(3, 1, text("Nimbus")),
         with([](Expected& e) { e.rv_primary = false; })},
        {"yes on android", PlatformId::android, cell(7, 1, text("yes")), usual},
        {"yes on the web", PlatformId::web, cell(7, 1, text("yes")),
         with([](Expected& e) { e.start_ad = false; })},
        {"YES nowhere", PlatformId::android, cell(7, 1, text("YES")),
         with([](Expected& e) { e.start_ad = false; })},
        {"No everywhere", PlatformId::web, cell(8, 1, text("No ads")),
         with([](Expected& e) { e.room_ads = false; })},
        {"no on android", PlatformId::android, cell(8, 1, text("no")),
         with([](Expected& e) { e.room_ads = false; })},
        {"no on the web", PlatformId::web, cell(8, 1, text("no")), usual},
        {"a fraction in row 5 stops at once", PlatformId::android, cell(5, 1, lk::test::number("4.5")),
         Expected{}},
        {"an empty row 5 stops at once", PlatformId::android, cell(5, 1, lk::test::SheetCell{}), Expected{}},
        {"row 6 not a number keeps row 5", PlatformId::android, cell(6, 1, text("six")), Expected{4, 5}},
        {"no rows 10 to 15", PlatformId::android, rows_only(10), with([](Expected& e) { e.icons = 0; })},
        {"no row 8: start ad applied, the rest default", PlatformId::android,
         [](SheetRows& rows) {
             rows[8].resize(1);
             rows[2][1] = text("Nimbus");
         },
         with([](Expected& e) {
             e.icons = 0;
             e.room_ads = true;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows rows = lk::test::usual_sheet();
        c.edit(rows);
        start(c.platform, rows);
        EXPECT_EQ(Global::myad_json_url, url());
        EXPECT_EQ(Global::android_ad_slider_cnt, c.want.android_count);
        EXPECT_EQ(Global::web_ad_slider_cnt, c.want.web_count);
        EXPECT_EQ(Global::starting_ita_enable, c.want.start_ad);
        EXPECT_EQ(Global::New_BG_Ita_Enable, c.want.room_ads);
        EXPECT_EQ(Global::main_ita_admob, c.want.ita_primary);
        EXPECT_EQ(Global::main_RV_admob, c.want.rv_primary);
        EXPECT_EQ(icon_requests(), c.want.icons);
        for (auto& line : log->lines)
            EXPECT_EQ(line.text.find(kKey), std::string::npos)
                << "the access key is never logged: " << line.text;
    }
}

TEST_F(RemoteTable, AbsentIconAndLinkCellsAreStoredAbsent) {
    SheetRows rows = lk::test::usual_sheet();
    rows.resize(12);     // rows 10 and 11 only
    rows[11].resize(2);  // row 11 has an icon but no link
    start(PlatformId::android, rows);
    EXPECT_EQ(Global::game_icon_arr[0], "https://cdn.example.com/icon1.png");
    EXPECT_EQ(Global::game_link_arr[1], std::nullopt);
    for (std::size_t k = 2; k < 6; ++k) {
        EXPECT_EQ(Global::game_icon_arr[k], std::nullopt);
        EXPECT_EQ(Global::game_link_arr[k], std::nullopt);
    }
    EXPECT_EQ(icon_requests(), 2) << "the refresh ends at the first absent icon";
    EXPECT_TRUE(logged(lk::LogLevel::debug, "starting_ita_enable...."));
}

TEST_F(RemoteTable, StartInterstitialComesOneSecondAfterTheTable) {
    start(PlatformId::android, lk::test::usual_sheet());
    int before = ads().count("show", lk::AdFormat::interstitial);
    run_for(0.7f);
    EXPECT_EQ(ads().count("show", lk::AdFormat::interstitial), before);
    run_for(0.2f);
    EXPECT_EQ(ads().count("show", lk::AdFormat::interstitial), before + 1);
}

TEST_F(RemoteTable, NoRequestWithoutUsableSettings) {
    struct Case {
        const char* key;
        std::string value;
    };
    for (const Case& c : {Case{"remote_table.key", ""}, Case{"remote_table.key", "short"},
                          Case{"remote_table.sheet_id", std::string(44, '&')},
                          Case{"remote_table.host", "https://sheets.example.com/?x="},
                          Case{"remote_table.host", "file:///etc"}}) {
        SCOPED_TRACE(c.key + std::string("=") + c.value);
        std::string old = settings.services[c.key];
        settings.services[c.key] = c.value;
        start(PlatformId::android, lk::test::usual_sheet());
        EXPECT_TRUE(platform->http_.requested.empty());
        EXPECT_EQ(Global::android_ad_slider_cnt, 3);
        settings.services[c.key] = old;
    }
}

TEST(RemoteTableNumbers, WholeNumbersOnly) {
    using remote_table::whole_number;
    EXPECT_EQ(whole_number("4"), 4);
    EXPECT_EQ(whole_number(" -2 "), -2);
    EXPECT_EQ(whole_number("+7"), 7);
    for (const char* bad : {"", "4.5", "4.0", "1e3", "x", "99999999999", "4 5"})
        EXPECT_EQ(whole_number(bad), std::nullopt) << bad;
}

}  // namespace
