#include <gtest/gtest.h>

#include "outreach_fixture.h"

using outreach_test::OutreachFixture;

namespace {

std::string png(int w, int h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0})
            b += static_cast<char>((v >> shift) & 0xff);
    b += std::string(20, '\0');
    return b;
}

struct MoreGames : OutreachFixture {
    void start() {
        lk::Node& root = make_scene();
        for (int k = 1; k <= 6; ++k) {
            lk::Node& tile = root.add_child("Tile" + std::to_string(k));
            tile.add_child("Icon").add<lk::Image>().image = own(k);
            g->android_promotion_arr.push_back(&tile);
        }
        go_live();
        run_for(0.1f);
    }
    static std::string own(int k) { return "art/tile" + std::to_string(k) + ".svg"; }
    std::string icon(int k) {
        return g->android_promotion_arr[static_cast<std::size_t>(k - 1)]
            ->find_child("Icon")
            ->get<lk::Image>()
            ->image;
    }
    void answer(const std::string& url, std::string body) {
        lk::Http::Response r;
        r.ok = true;
        r.status = 200;
        r.body = std::move(body);
        platform->http_.responses[url] = r;
    }
};

TEST_F(MoreGames, WithoutATableTilesKeepTheirIconsAndOpenTheDefaultLinks) {
    settings.services["more_games.link2"] = "https://store.example.com/our-second";
    start();
    g->more_game_refresh();
    run_for(0.1f);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(icon(k), own(k));
    EXPECT_TRUE(platform->http_.requested.empty()) << "offline: no table request, no icon fetched";
    for (int k = 0; k <= 7; ++k)
        g->moregames_link(k);
    ASSERT_EQ(platform->device_.opened_urls.size(), 6u) << "tiles 0 and 7 do not exist";
    EXPECT_EQ(platform->device_.opened_urls[1], "https://store.example.com/our-second");
    EXPECT_EQ(platform->device_.opened_urls[4], platform->device_.opened_urls[0]);
    EXPECT_EQ(platform->device_.opened_urls[5], platform->device_.opened_urls[2]);
}

TEST_F(MoreGames, EmptyOrAbsentLinksOpenTheFirstDefault) {
    start();
    std::string first = *Global::game_link_arr[0];
    Global::game_link_arr[0] = "https://store.example.com/remote-first";
    Global::game_link_arr[2] = "";
    Global::game_link_arr[3] = std::nullopt;
    g->moregames_link(3);
    g->moregames_link(4);
    EXPECT_EQ(platform->device_.opened_urls, (std::vector<std::string>{first, first}));
}

TEST_F(MoreGames, IconsAreFetchedAfreshAndBadPicturesRefused) {
    start();
    Global::game_icon_arr = {
        "https://cdn.example.com/a.png",         "https://cdn.example.com/Icon_Link/b.png",
        "https://cdn.example.com/not-a-picture", "https://cdn.example.com/giant.png",
        "https://cdn.example.com/missing.png",   "https://cdn.example.com/heavy.png"};
    answer("https://cdn.example.com/a.png", png(128, 128));
    answer("https://cdn.example.com/not-a-picture", "<html>oops</html>");
    answer("https://cdn.example.com/giant.png", png(5000, 5000));
    answer("https://cdn.example.com/heavy.png", png(64, 64) + std::string(3u << 20, '\0'));
    g->more_game_refresh();
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(icon(k), own(k)) << "the tile's own picture shows while loading";
    frame();
    EXPECT_EQ(icon(1), own(1)) << "fetched, not yet decoded: decoding answers on a later frame";
    frame();
    std::string first = icon(1);
    EXPECT_EQ(first.rfind("@remote/", 0), 0u) << first;
    EXPECT_EQ(platform->images().size(first), (lk::Vec2{128, 128}));
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(icon(k), own(k)) << "tile " << k << " keeps its own picture";
    EXPECT_TRUE(logged_part(lk::LogLevel::warning, "refused: not a picture"));
    EXPECT_TRUE(logged_part(lk::LogLevel::warning, "refused: too large"));
    EXPECT_TRUE(logged_part(lk::LogLevel::warning, "not loaded: too large"));
    EXPECT_TRUE(logged(lk::LogLevel::debug, "Canvasgame...1...url...https://cdn.example.com/a.png"));

    g->more_game_refresh();
    frame();
    frame();
    int asked = 0;
    for (auto& u : platform->http_.requested)
        asked += u == "https://cdn.example.com/a.png";
    EXPECT_EQ(asked, 2) << "no cache: every refresh asks again";
    EXPECT_NE(icon(1), first);
}

using PushAndDialogs = MoreGames;

TEST_F(PushAndDialogs, PushStartsWithItsIdentifierAndAsksForMissingPermissions) {
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        restart();
        if (granted)
            platform->device_.granted = {"android.permission.POST_NOTIFICATIONS",
                                         "android.permission.INTERNET"};
        settings.services["push.app_id"] = "0a1b2c3d-0000-4000-8000-00000000abcd";
        lk::Node& root = make_scene();
        root.add_child("Push").add<MyOne>();
        go_live();
        EXPECT_EQ(platform->push_.app_id, "0a1b2c3d-0000-4000-8000-00000000abcd");
        EXPECT_EQ(platform->push_.log_level, lk::PushService::Level::info);
        EXPECT_EQ(platform->push_.alert_level, lk::PushService::Level::fatal);
        EXPECT_TRUE(logged(lk::LogLevel::debug,
                           "Initializing with appId <b>0a1b2c3d-0000-4000-8000-00000000abcd</b>"));
        EXPECT_TRUE(
            logged(lk::LogLevel::debug, granted ? "permission_enabledTrue" : "permission_enabledFalse"));
        const std::vector<std::string> both{"android.permission.POST_NOTIFICATIONS",
                                            "android.permission.INTERNET"};
        EXPECT_EQ(platform->device_.requested, granted ? std::vector<std::string>() : both);
    }
}

TEST_F(PushAndDialogs, NativeDialogsReportEachAnswer) {
    lk::Node& root = make_scene();
    lk::Node& log_node = root.add_child("Log");
    auto& label = log_node.add<lk::TextLabel>();
    auto& view = root.add_child("Dialogs").add<PopupView>();
    view.txtLog = &log_node;
    go_live();
    struct Case {
        const char* op;
        int answer;
        std::string title;
        std::vector<std::string> buttons;
        std::string report;
    };
    const Case cases[] = {
        {"OnDialogInfo", 0, "Info popup", {"Ok"}, "OK Button pressed"},
        {"OnDialogConfirm", 1, "Confirm popup", {"Yes", "No"}, "No Button pressed"},
        {"OnDialogConfirm1", 1, "Confirm popup", {"Yes", "No1"}, "No Button pressed"},
        {"OnDialogNeutral",
         1,
         "Like this game?",
         {"Rate app", "later", "No, thanks"},
         "Later Button pressed"},
        {"OnDialogNeutral1", 1, "Like this game?", {"Rate app", "", "No, thanks"}, "Later Button pressed"},
        {"OnDialogNeutral", 2, "Like this game?", {"Rate app", "later", "No, thanks"}, "No Button pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.answer));
        platform->dialogs_.answer = c.answer;
        std::string error;
        ASSERT_TRUE(lk::Registry::instance().call(view, c.op, "", &error)) << error;
        frame();
        EXPECT_EQ(platform->dialogs_.shown.back().title, c.title);
        EXPECT_EQ(platform->dialogs_.shown.back().buttons, c.buttons);
        EXPECT_EQ(label.text, c.report);
        EXPECT_TRUE(logged(lk::LogLevel::debug, c.report));
    }
    view.OnDatePicker();
    frame();
    ASSERT_EQ(platform->dialogs_.pickers.size(), 1u);
    EXPECT_EQ(platform->dialogs_.pickers[0].second, (lk::DateTime{1992, 5, 10}));
    EXPECT_EQ(label.text, "2001-02-03 04:05:06");
    view.OnTimePicker();
    frame();
    EXPECT_EQ(platform->dialogs_.pickers.back().first, lk::Dialogs::Picker::time);
}

}  // namespace
