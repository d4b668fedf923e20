// The side menu: paid helps, the input gate, the sound switch and each button on each platform.
#include <gtest/gtest.h>

#include "core/page_address.h"
#include "menus/developer_page.h"
#include "menus_world.h"
#include "platform/render/animation.h"
#include "rooms/container_zoom.h"
#include "rooms/url_opener.h"

using namespace menus_test;

namespace {
// Start of each message to the host. The tests cut it off and compare what follows, so
// "send_message_fun(Quillmoor_1,Home,Home)" is matched by its tail "Home,Home".
const char* kHost = "send_message_fun(Quillmoor_1,";
}

struct SideMenu : MenusWorld {};

// Each help goes through three presses: with 9 coins it is refused, with 10 it is bought and the
// purse falls to 0, and with 4 it is used again without a charge.
TEST_F(SideMenu, AHelpIsPaidOnceAndOnlyWithEnoughCoins) {
    // The flag is a pointer to a static of Global, so it reads the current value after each press.
    // The book is pressed inside the zoom view, the other two in the room.
    struct Case {
        const char* button;
        bool* flag;
        bool in_view;
    };
    // The walkthrough is free off the phone, so it is sold on Android here.
    settings.platform = lk::PlatformId::android;
    for (Case c :
         {Case{"Area_Show", &Global::area_activated, false},
          Case{"Video_Btn", &Global::video_activated, false}, Case{"Book", &Global::book_activated, true}}) {
        SCOPED_TRACE(c.button);
        // play() takes the Resume button when a save exists, so without a clean folder the help
        // bought in the last pass could come back already paid.
        fs::remove_all(dir);
        fs::create_directories(dir);
        lk::reset_all_class_state();
        play();
        if (c.in_view) open_view();
        run(1);  // what the area map locks is over

        // One coin short of the price of 10.
        Global::Coins = 9;
        std::string before = save_bytes();
        press(c.button);
        EXPECT_EQ(Global::Coins, 9);
        EXPECT_FALSE(*c.flag);
        // A refusal turns input off while the purse animation plays; the 1.2 seconds below are
        // enough for it to come back.
        EXPECT_FALSE(Global::mouse_enabled);
        EXPECT_TRUE(at("Left_menu/Coins").get<lk::Animation>()->is_playing());
        EXPECT_FALSE(shown("zoom_container/Zoom_Book"));
        // A refused press must not write the save either, so the file is compared byte for byte.
        EXPECT_EQ(save_bytes(), before);
        run(1.2f);
        EXPECT_TRUE(Global::mouse_enabled);

        Global::Coins = 10;
        press(c.button);
        EXPECT_EQ(Global::Coins, 0);
        EXPECT_TRUE(*c.flag);
        // Once paid, the price tag on the button gives way to its plain icon.
        EXPECT_FALSE(shown(std::string("Left_menu/") + c.button + "/coin"));
        EXPECT_TRUE(shown(std::string("Left_menu/") + c.button + "/i_con"));
        EXPECT_EQ(at("Left_menu/Coins/count").get<lk::TextLabel>()->text, "0");
        if (c.in_view) {
            // Buying the book also marks this view's page and opens it. It is closed again here so
            // that the next press starts from a shut book.
            EXPECT_TRUE(Global::book_arr[1]);
            EXPECT_TRUE(shown("zoom_container/Zoom_Book/book1"));
            tap("zoom_container/Zoom_Book/Book_close");
        }
        run(3);

        // Four coins could not pay a second time. If the press were treated as a new sale, it
        // would be refused and input would go off.
        Global::Coins = 4;
        press(c.button);
        EXPECT_EQ(Global::Coins, 4);
        // Area_Show is let off because showing the map locks input by itself, so the flag says
        // nothing about a refusal there.
        EXPECT_TRUE(Global::mouse_enabled || std::string(c.button) == "Area_Show");
    }
}

// View 30 has no entry in book_arr, so the sale is remembered by book_activated and the array
// stays empty, while the coins are still taken.
TEST_F(SideMenu, TheBookBoughtInAViewPastItsPagesIsUnlockedByItsFlagAlone) {
    play();
    open_view();
    Global::current_zoom = 30;
    Global::Coins = 10;
    press("Book");
    EXPECT_TRUE(Global::book_activated);
    EXPECT_EQ(Global::book_arr.count(), 0);
    EXPECT_EQ(Global::Coins, 0);
}

// The book drawn crossed out (no page for this view) or greyed (its page not offered yet) still
// answers a press: the wrong sound and a shake, nothing sold, nothing opened.
TEST_F(SideMenu, TheBookWithNothingToOfferAnswersAPressAndSellsNothing) {
    for (auto [what, greyed] : {std::pair{"no page", false}, std::pair{"page not offered", true}}) {
        SCOPED_TRACE(what);
        // start() runs this on the loaded tree before it becomes the world's root, so components
        // see the changed page from the start. The flag is copied by an init capture because a
        // structured binding cannot be captured by its plain name before C++20.
        edit = [greyed = greyed](lk::Node& root) {
            if (greyed) root.find("zoom_container")->get<Container_Zoom>()->Zoom_Book[1] = "obj9";
        };
        restart();
        open_view();
        // The view is already open by now, so changing current_zoom alone would leave the button
        // as drawn; zoom_book_checker() works out its look again.
        if (!greyed) {
            Global::current_zoom = 30;
            global().zoom_container->get<Container_Zoom>()->zoom_book_checker();
        }
        // More than enough to pay, so a lack of coins cannot be what stops the sale.
        Global::Coins = 50;
        // Each case shows a different icon, and it is the visible one that must shake.
        lk::Node& icon = at(greyed ? "Left_menu/Book/i_con" : "Left_menu/Book/no_hint");
        ASSERT_TRUE(icon.active_in_hierarchy());
        // The shake is proved by two readings against this one: moved right after the tap, and
        // exactly back half a second later.
        const lk::Vec3 rest = icon.local_position();
        const int wrong = plays("sounds/wrong_clk_snd.wav");
        tap("Left_menu/Book");
        EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), wrong + 1);
        EXPECT_NE(icon.local_position(), rest);
        EXPECT_EQ(Global::Coins, 50);
        EXPECT_FALSE(Global::book_activated || Global::book_arr[1] || Global::book_open);
        run(0.5f);
        EXPECT_EQ(icon.local_position(), rest);
    }
}

TEST_F(SideMenu, PressesWithInputOffAreIgnored) {
    // In the host build some buttons send messages, so an empty call list below shows that those
    // were held back too.
    settings.package_build = true;
    play();
    Global::Coins = 50;
    // Calls made while the game started do not count.
    host_calls().clear();
    std::string before = save_bytes();
    // This one flag is the gate under test. press() calls left_menu_fun directly, so the refusal
    // has to come from that function and not from the pointer routing.
    Global::mouse_enabled = false;
    for (const char* b :
         {"Book", "Video_Btn", "Area_Show", "Purchase", "More_Games", "Home", "Android", "Sound"})
        press(b);
    EXPECT_EQ(Global::Coins, 50);
    EXPECT_FALSE(Global::area_activated || Global::book_activated);
    // Had the Sound press counted, the icon would have moved on to music_off.
    EXPECT_TRUE(shown("Left_menu/Sound/on"));
    EXPECT_TRUE(Global::bg_music && Global::vfx_sound);
    EXPECT_TRUE(host_calls().empty());
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(SideMenu, FourSoundPressesComeBackAndRestartTheMusicOnce) {
    play();
    int music = plays("sounds/Bg_snd.wav");
    struct Step {
        const char* icon;
        bool music, effects;
    };
    // The cycle is on, music_off, all_off and back to on. Starting from on, the third press closes
    // the circle and the fourth begins it again.
    for (Step s : {Step{"music_off", false, true}, Step{"all_off", false, false}, Step{"on", true, true},
                   Step{"music_off", false, true}}) {
        tap("Left_menu/Sound");
        run(0.1f);
        SCOPED_TRACE(s.icon);
        // Exactly one of the three icons may be visible after each press.
        for (const char* icon : {"on", "music_off", "all_off"})
            EXPECT_EQ(shown(std::string("Left_menu/Sound/") + icon), std::string(icon) == s.icon);
        EXPECT_EQ(Global::bg_music, s.music);
        EXPECT_EQ(Global::vfx_sound, s.effects);
    }
    // Only the third press switches the music back on, so four presses add one play.
    EXPECT_EQ(plays("sounds/Bg_snd.wav"), music + 1);
    // No icon shown: nothing to cycle.
    for (const char* icon : {"on", "music_off", "all_off"})
        at(std::string("Left_menu/Sound/") + icon).set_active(false);
    // The visible icon tells the button where it is in the cycle. With none visible the press
    // changes nothing, and the music stays off as the fourth press left it.
    press("Sound");
    EXPECT_FALSE(Global::bg_music);
}

TEST_F(SideMenu, EachButtonDoesWhatItsPlatformOffers) {
    // Four builds from two settings: host is the web platform with package_build on, the others
    // are their own platform with it off.
    enum Build { desktop, web, android, host };
    // The host entries are starts of messages in the order sent, while urls must match in full.
    struct Case {
        Build build;
        const char* button;
        std::vector<std::string> host, urls;
        const char* popup;  // shown afterwards, or ""
    };
    const std::string walk = "https://video.tidewatch.games/walkthrough",
                      more = "https://more.tidewatch.games/";
    // Read a row as build, button, messages, pages opened, popup. The web's Android button, for
    // one, opens no page and brings up the More_Games panel, and Home in the host build sends a
    // percentage message before the Home one.
    std::vector<Case> cases = {
        {desktop, "Video_Btn", {}, {walk}, ""},
        {web, "Video_Btn", {}, {walk}, ""},
        {android, "Video_Btn", {}, {"https://video.example.com/watch?v=w4lk-1"}, ""},
        {host, "Video_Btn", {"Youtube,Youtube"}, {}, ""},
        {desktop, "More_Games", {}, {more}, ""},
        {web, "More_Games", {}, {more}, ""},
        {android, "More_Games", {}, {}, "More_Games"},
        {host, "More_Games", {"More_Games,More_Games"}, {}, ""},
        {desktop, "Android", {}, {"https://store.example/dev?id=latchkey"}, ""},
        {web, "Android", {}, {}, "More_Games"},
        {android, "Android", {}, {"https://store.example/dev?id=latchkey"}, ""},
        {desktop, "Purchase", {}, {}, "RV_Popup"},
        {host, "Purchase", {"Purchase,Purchase"}, {}, ""},
        {web, "Home", {}, {}, ""},
        {host, "Home", {"percentage,", "Home,Home"}, {}, ""},
        {desktop, "Unknown", {}, {}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on build " + std::to_string(c.build));
        lk::reset_all_class_state();
        settings.platform = c.build == web || c.build == host ? lk::PlatformId::web
                            : c.build == android              ? lk::PlatformId::android
                                                              : lk::PlatformId::desktop;
        settings.package_build = c.build == host;
        play();
        // The name comes from the menus.maker_site setting given in the fixture's constructor.
        EXPECT_EQ(Global::website_name, "maker.example");
        // The walkthrough counts as paid, so on Android the press opens the page at once and no
        // coins are needed.
        Global::video_activated = true;
        run(0.5f);
        host_calls().clear();
        // Renaming a real button gives left_menu_fun a node whose name it has no action for; it
        // then only leaves a debug line.
        if (std::string(c.button) == "Unknown") at("Left_menu/More_Games").set_name("Unknown");
        press(c.button);
        std::vector<std::string> sent;
        // rfind with position 0 is a starts-with test. Other host calls are passed over.
        for (auto& call : host_calls())
            if (call.rfind(kHost, 0) == 0) sent.push_back(call.substr(std::string(kHost).size()));
        // A wrong count has to end the test here, as the loop below uses the same index in both
        // lists.
        ASSERT_EQ(sent.size(), c.host.size());
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(sent[i].rfind(c.host[i], 0), 0u) << sent[i];
        EXPECT_EQ(urls(), c.urls);
        for (const char* popup : {"More_Games", "RV_Popup"})
            EXPECT_EQ(shown(popup), std::string(popup) == c.popup) << popup;
        // The video offer opens over the room as it is; the more-games panel covers it.
        EXPECT_EQ(shown("Bg1"), std::string(c.popup) != "More_Games");
        if (std::string(c.button) == "Unknown") {
            EXPECT_TRUE(logged(lk::LogLevel::debug, "function_empty"));
        }
    }
}

TEST_F(SideMenu, AScenePageWinsOverTheSettingsFallback) {
    settings.services["menus.android"] = "https://store.example/dev?id=fallback";
    for (bool scene_names_one : {false, true}) {
        lk::reset_all_class_state();
        edit = [&](lk::Node& root) {
            // With the scene's own page cleared, only the menus.android setting is left to answer.
            if (!scene_names_one) root.get<Global>()->android.clear();
        };
        play();
        // This id holds none of the fixture's brands, so no developer page is picked by brand and
        // the scene's page or the setting decides.
        platform->device_.app_id = "org.other.game";
        press("Android");
        EXPECT_EQ(urls().back(), scene_names_one ? "https://store.tidewatch.games/dev?id=latchkey"
                                                 : "https://store.example/dev?id=fallback");
    }
}

// Brands are tried in the order of their numbers, not by their place in the id:
// "com.nimbus.latchkey" gives page1 because brand1 is asked first. A brand matches as written or
// all in lower case, so "com.NIMBUS.x" finds nothing and gets the fallback.
TEST(DeveloperPage, TheFirstBrandInTheApplicationIdPicksThePage) {
    lk::Settings s;
    s.services = {{"menus.brand1", "Latchkey"},  {"menus.brand1.developer_page", "page1"},
                  {"menus.brand2", "Quillmoor"}, {"menus.brand2.developer_page", "page2"},
                  {"menus.brand3", "Nimbus"},    {"menus.brand3.developer_page", "page3"}};
    struct Case {
        const char* app_id;
        const char* page;
    };
    for (Case c : {Case{"com.Latchkey.attic", "page1"}, Case{"com.quillmoor.cellar", "page2"},
                   Case{"com.nimbus.latchkey", "page1"}, Case{"com.NIMBUS.x", "fallback"},
                   Case{"org.other.game", "fallback"}, Case{"", "fallback"}})
        EXPECT_EQ(menus::developer_page(s, c.app_id, "fallback"), c.page) << c.app_id;
    // With no brands in the settings the fallback is returned, even for an id that would otherwise
    // match.
    EXPECT_EQ(menus::developer_page(lk::Settings{}, "com.latchkey.x", "fallback"), "fallback");

    s.services["menus.video_site"] = "video.example.com";
    // The video id is percent-encoded: & becomes %26, = becomes %3D and a space %20. Left as it
    // is, "&b=" would start a second query parameter.
    EXPECT_EQ(menus::video_watch_page(s, "a&b=c d"), "https://video.example.com/watch?v=a%26b%3Dc%20d");
    // Without an id or without a site there is no page, and the result is empty, not half an
    // address.
    EXPECT_EQ(menus::video_watch_page(s, ""), "");
    EXPECT_EQ(menus::video_watch_page(lk::Settings{}, "abc"), "");
}

namespace {
// Keeps the addresses in the order they were opened, so a test can compare the whole list.
struct RecordingOpener : rooms::PageUrlOpener {
    void open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};
}  // namespace

TEST_F(SideMenu, OnTheWebAddressesGoToThePageAsArguments) {
    // The test holds its own share of the opener, so the list can still be read after the opener
    // is taken out again.
    auto opener = std::make_shared<RecordingOpener>();
    rooms::set_page_url_opener(opener);
    settings.platform = lk::PlatformId::web;
    play();
    Global& g = global();
    // The quote, brackets and slashes would end a string if the address were pasted into script
    // text. It has to arrive unchanged, as a plain argument.
    g.walkthrough = "https://video.example/w');alert(1);//";
    press("Video_Btn");
    g.walkthrough_fun();
    g.link_open("https://games.example/?q=\"x\"");
    // The opener is set through a free function and not through the world, so it is put back
    // before the checks and later tests do not inherit it.
    rooms::set_page_url_opener(nullptr);
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{g.walkthrough, g.walkthrough, "https://games.example/?q=\"x\""}));
    // None of the three may also go out through the device.
    EXPECT_TRUE(urls().empty());
    // In the host build the host shows the video.
    g.package_build = true;
    // The host is given the video id from the scene, not the address set above.
    g.walkthrough_fun();
    EXPECT_EQ(platform->host_.count("send_message_fun(Quillmoor_1,YouTube,w4lk-1)"), 1);
}

TEST_F(SideMenu, OnlyButtonsThatLeadSomewhereAreShown) {
    // The shown buttons close up from the top of the column, in their order, with no gap.
    auto closed_up = [&] {
        // The places are 80 apart. There are six for seven names because no case here shows all
        // seven; one that did would need another place added.
        const std::vector<float> places = {230, 150, 70, -10, -90, -170};
        std::size_t next = 0;
        for (const char* name :
             {"Area_Show", "Video_Btn", "Purchase", "More_Games", "Home", "Android", "Sound"}) {
            // A hidden button uses up no place. On desktop with real pages the column is Area_Show
            // 230, Video_Btn 150, More_Games 70, Android -10 and Sound -90.
            if (!shown(std::string("Left_menu/") + name)) continue;
            EXPECT_EQ(at(std::string("Left_menu/") + name).local_position().y, places[next]) << name;
            ++next;
        }
    };
    enum Build { desktop, web, android, host };
    struct Case {
        Build build;
        bool stand_ins;  // every address a stand-in of an example domain
        bool purchase, video, more, store;
    };
    const std::vector<Case> cases = {
        {desktop, false, false, true, true, true}, {desktop, true, false, false, false, false},
        {web, false, true, true, true, true},      {web, true, true, false, false, false},
        {android, false, true, true, true, false}, {android, true, true, false, false, false},
        {host, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("build " + std::to_string(c.build) + (c.stand_ins ? ", stand-ins" : ", real pages"));
        lk::reset_all_class_state();
        settings.platform = c.build == web || c.build == host ? lk::PlatformId::web
                            : c.build == android              ? lk::PlatformId::android
                                                              : lk::PlatformId::desktop;
        settings.package_build = c.build == host;
        // This replaces the whole table from the fixture's constructor, so its brand pages cannot
        // make a button lead somewhere.
        settings.services = {
            {"menus.video_site", c.stand_ins ? "video.example.com" : "video.tidewatch.games"}};
        if (!c.stand_ins) settings.services["more_games.link1"] = "https://store.tidewatch.games/harbour";
        // The lambda refers to c, so it is only good during this pass; play() below runs it in
        // time.
        edit = [&](lk::Node& root) {
            if (!c.stand_ins) return;
            Global& g = *root.get<Global>();
            g.walkthrough = "https://video.example/walkthrough";
            g.more_games = "";
            g.android = "https://play.example.com/store/apps/developer?id=Latchkey";
        };
        play();
        EXPECT_EQ(shown("Left_menu/Purchase"), c.purchase);
        EXPECT_EQ(shown("Left_menu/Video_Btn"), c.video);
        EXPECT_EQ(shown("Left_menu/More_Games"), c.more);
        EXPECT_EQ(shown("Left_menu/Android"), c.store);
        EXPECT_EQ(shown("Left_menu/Home"), c.build == host);
        closed_up();
    }
    // A remote table that brings a real store link makes the web's store button lead somewhere.
    lk::reset_all_class_state();
    settings.platform = lk::PlatformId::web;
    settings.package_build = false;
    settings.services.clear();
    // start() runs edit whenever it is set, and the one from the loop refers to a case that no
    // longer exists.
    edit = nullptr;
    play();
    EXPECT_FALSE(shown("Left_menu/Android"));
    // The link is put straight into the shared table, as if it had just arrived.
    // more_game_refresh() then decides again which buttons show and closes the column up.
    Global::game_link_arr[2] = "https://store.tidewatch.games/cellar";
    global().more_game_refresh();
    EXPECT_TRUE(shown("Left_menu/Android"));
    closed_up();
}

TEST_F(SideMenu, WhereNoVideoPaysTooFewCoinsSayWhyAndTakeTheNextPress) {
    // Both platforms refuse the sale but explain it differently: desktop opens the No_Coins panel,
    // while the web shakes the purse and leaves the Purchase offer in the menu.
    for (auto where : {lk::PlatformId::desktop, lk::PlatformId::web}) {
        SCOPED_TRACE(lk::platform_name(where));
        lk::reset_all_class_state();
        settings.platform = where;
        play();
        run(1);
        // No coins are handed out first, so the test relies on the purse at this point holding
        // less than the help costs.
        press("Area_Show");
        EXPECT_FALSE(Global::area_activated);
        EXPECT_TRUE(at("Left_menu/Coins").get<lk::Animation>()->is_playing());
        if (where == lk::PlatformId::desktop) {
            EXPECT_TRUE(shown("No_Coins"));
            // Over the view, left as it is (an open panel does not start over), with the menu away.
            EXPECT_TRUE(shown("Bg1"));
            EXPECT_FALSE(shown("Left_menu"));
            // Input has to stay on here, or the tap on OK would be ignored and the panel could not
            // be closed.
            EXPECT_TRUE(Global::mouse_enabled);
            tap("No_Coins/OK");
            EXPECT_FALSE(shown("No_Coins"));
            EXPECT_TRUE(shown("Bg1"));
            EXPECT_TRUE(shown("Left_menu"));
        } else {
            // A video can pay here: the purse shakes and the offer stands in the menu.
            EXPECT_FALSE(shown("No_Coins"));
            EXPECT_FALSE(Global::mouse_enabled);
            EXPECT_TRUE(shown("Left_menu/Purchase"));
        }
    }
}

TEST(PageAddress, StandInsAndEmptyAddressesLeadNowhere) {
    struct Case {
        const char* address;
        bool real;
    };
    for (Case c :
         {Case{"", false}, Case{"  ", false}, Case{"https://play.example.com/store/apps/details?id=x", false},
          Case{"https://EXAMPLE.org./page", false}, Case{"http://user@games.example:8080/more", false},
          Case{"https://shop.test/", false}, Case{"https://nowhere.invalid", false},
          Case{"http://localhost:8000/", false}, Case{"https://", false},
          Case{"https://store.tidewatch.games/harbour", true}, Case{"https://notexample.com/", true},
          Case{"https://example.com.tidewatch.games/", true}, Case{"mailto:keeper@tidewatch.games", true},
          Case{"market://details?id=com.tidewatch", true}})
        EXPECT_EQ(game::leads_somewhere(c.address), c.real) << c.address;
}
