// Popups: they take every press, the back key opens and closes them, and closing one restores only
// what it covered.
#include <gtest/gtest.h>

#include "menus_world.h"

using namespace menus_test;

// The suite name becomes part of the save folder's name, here menus_Popups.
struct Popups : MenusWorld {};

TEST_F(Popups, APopupOverTheTitlePageTakesItsTapsAndClosesBackToIt) {
    // With no collider of its own, and with one smaller than the screen.
    for (bool own_collider : {false, true}) {
        SCOPED_TRACE(own_collider);
        // The flags read through Global:: are static and outlive a world, so each pass clears them
        // before start() builds the next one.
        lk::reset_all_class_state();
        start();
        if (own_collider) at("Exit").add<lk::BoxCollider>().set_size({100, 100});
        back();
        ASSERT_TRUE(shown("Exit"));
        // This aims at the button under the popup; Title/inst would open if the press got through.
        tap("Title/Play_Page/New");
        EXPECT_FALSE(shown("Title/inst"));
        tap("Exit/No");
        EXPECT_FALSE(shown("Exit"));
        EXPECT_TRUE(shown("Title"));
        EXPECT_TRUE(Global::mouse_enabled);
        // No play screen was up when the popup opened, so closing it must not bring one in.
        for (const char* play_screen : {"Bg1", "Left_menu", "inventory"})
            EXPECT_FALSE(shown(play_screen)) << play_screen;
        // The same tap now works, which shows that the popup stopped the earlier one and not a
        // wrong target.
        tap("Title/Play_Page/New");
        EXPECT_TRUE(shown("Title/inst"));
    }
}

TEST_F(Popups, APopupDrawnOnlyByItsChildrenStillCoversThePage) {
    start();
    // The popup node itself draws nothing; only its child has a label, so what it covers has to be
    // worked out from the children.
    lk::Node& plain = world->root().add_child("Plain");
    plain.set_active(false);
    plain.add_child("card").add<lk::TextLabel>().order = 60;
    global().ui_popup_open(plain);
    tap("Title/Play_Page/New");
    EXPECT_FALSE(shown("Title/inst"));
    global().ui_popup_close(plain);
    tap("Title/Play_Page/New");
    EXPECT_TRUE(shown("Title/inst"));
}

TEST_F(Popups, TheBackKeyOpensThenClosesTheExitQuestionInEveryView) {
    struct Case {
        const char* where;
        const char* view;   // hidden under the popup, shown again after
        const char* under;  // a collider of that view a tap must not reach
    };
    for (Case c :
         {Case{"room", "Bg1", "Bg1/zoom1"}, Case{"zoom view", "zoom_container", "zoom_container/zoom_close"},
          Case{"clue book", "zoom_container", "zoom_container/Zoom_Book/Book_close"}}) {
        SCOPED_TRACE(c.where);
        lk::reset_all_class_state();
        play();
        if (std::string(c.where) != "room") open_view();
        if (std::string(c.where) == "clue book") {
            // Ten coins are just enough to buy the book page, and buying it opens the book.
            Global::Coins = 10;
            tap("Left_menu/Book");
            ASSERT_TRUE(Global::book_open);
        }
        back();
        EXPECT_TRUE(shown("Exit"));
        EXPECT_FALSE(shown(c.view));
        EXPECT_FALSE(shown("Left_menu"));
        // The flags are taken while the popup is up. A tap that reached zoom1 would turn zoom on,
        // and one that reached either close button would turn zoom or book_open off.
        bool zoom = Global::zoom, book = Global::book_open;
        tap_where(c.under);
        EXPECT_EQ(Global::zoom, zoom);
        EXPECT_EQ(Global::book_open, book);
        back();
        EXPECT_FALSE(shown("Exit"));
        EXPECT_TRUE(shown(c.view));
        EXPECT_TRUE(shown("Left_menu"));
        EXPECT_TRUE(shown("inventory"));
    }
    // The world of the last pass is still live. The headless device only records the wish to quit,
    // so the test can read it.
    back();
    tap("Exit/Yes");
    EXPECT_TRUE(platform->device_.quit_requested);
}

TEST_F(Popups, ClosingOneOfTwoPopupsKeepsThePlayScreenCovered) {
    play();
    Global& g = global();
    g.ui_popup_open(at("More_Games"));
    back();  // the back key closes the top popup only
    EXPECT_FALSE(shown("More_Games"));
    EXPECT_TRUE(shown("Bg1"));

    // With two popups stacked, closing the upper one must leave the room hidden; it returns only
    // when the last one goes.
    g.ui_popup_open(at("More_Games"));
    g.ui_popup_open(at("Exit"));
    tap("Exit/No");
    EXPECT_TRUE(shown("More_Games"));
    EXPECT_FALSE(shown("Bg1"));
    tap("More_Games/close");
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_TRUE(shown("Left_menu"));
}

TEST_F(Popups, TheHostPausesAndResumesAllAudio) {
    play();
    Global& g = global();
    // Starting the game may already have played the music, so later counts are measured from here.
    int music = plays("sounds/Bg_snd.wav");
    g.game_pause_status(0);
    EXPECT_TRUE(g.game_paused());
    // A sound asked for during the pause is dropped and not kept for later: after the resume one
    // more request brings the count to music + 1, not + 2.
    g.Play_Sound("Bg_snd");
    EXPECT_EQ(plays("sounds/Bg_snd.wav"), music);
    g.game_pause_status(2);
    EXPECT_FALSE(g.game_paused());
    g.Play_Sound("Bg_snd");
    EXPECT_EQ(plays("sounds/Bg_snd.wav"), music + 1);
}
