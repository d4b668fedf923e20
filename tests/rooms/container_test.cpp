/*
 * Drives the rooms scene through its zoom, inner and book views and checks which one is showing
 * after each step. The tests set up the shared state of Global, either by tapping scene nodes or
 * by writing flags and node visibility directly, then call Container_Zoom and read the result back
 * from the nodes. start() has to come first, because it builds the world. Global outlives a world,
 * so tests that loop over cases reset it before each start.
 */
#include "platform/input/button.h"
#include "rooms/container_zoom.h"
#include "rooms_world.h"

using namespace rooms_test;

namespace {
struct Containers : RoomsWorld {
    Container_Zoom& book() { return comp<Container_Zoom>("zoom_container"); }
    // An inner view opened from the item icon "Box/icon14", over whatever is open now (as the
    // container press of the inventory does it).
    void open_inner2() {
        Global::inner_open = true;
        Global::current_inner_num = 2;
        // Closing the view must show this icon again, so the scene has to be started with
        // add_icon.
        Global::current_inner_box = &at("Box/icon14");
        at("Box/icon14").set_active(false);
        // current_zoom keeps its number after a zoom view closes, so Global::zoom decides whether
        // there is a view to hide. With zoom true and number 6 the path is zoom_container/zoom6;
        // when opened from the room, no zoom node is touched.
        if (Global::zoom) at("zoom_container/zoom" + std::to_string(Global::current_zoom)).set_active(false);
        at("zoom_container/ibg").set_active(true);
        at("zoom_container/inner2").set_active(true);
        at("zoom_container/zoom_close").set_active(true);
        at("zoom_container/bg").set_active(true);
        at("Bg1").set_active(false);
        book().zoom_book_checker();
    }
};
void add_icon(lk::Node& root) {
    root.find("Box")->add_child("icon14");
}
}  // namespace

TEST_F(Containers, TheContainerTextsFillTheInnerViewLists) {
    start();
    EXPECT_EQ(Global::inner_arr[2], (std::vector<std::string>{"14", "3", "9"}));
    // Compared by address: inner2 must be another name for element 2, not a copy that could drift
    // from it.
    EXPECT_EQ(&Global::inner2, &Global::inner_arr[2]);
    EXPECT_TRUE(Global::inner_arr[1].empty());
    EXPECT_TRUE(Global::inner_arr[10].empty());

    // A second start of the scene in the same run keeps one copy.
    start();
    // There is no fresh_process_state() between the two starts, so the three texts of the first
    // are still in the list; appending them again would give 6.
    EXPECT_EQ(Global::inner_arr[2].size(), 3u);
}

TEST_F(Containers, TheBookButtonShowsWhatTheOpenViewOffers) {
    // holds, paid and unlocked are set up before the call; the members after them are expected
    // results. alpha is read only when no_hint is false, so its 1 in the two no-hint rows is a
    // filler.
    struct Case {
        const char* what;
        int view;
        bool holds, paid, unlocked;
        bool icon, coin, no_hint, button;
        float alpha;
    };
    // View 6's page is offered once item 2 is taken; view 4's page is empty; view 7 has none;
    // view 8 has a page but no condition.
    const Case cases[] = {
        {"offered for coins", 6, true, false, false, false, true, false, true, 1},
        {"paid for this view", 6, true, true, false, true, false, false, true, 1},
        {"book unlocked", 6, true, false, true, true, false, false, true, 1},
        {"not yet offered", 6, false, false, false, true, false, false, false, 0.3f},
        {"paid, not yet offered", 6, false, true, false, true, false, false, false, 0.3f},
        {"empty page", 4, true, false, false, false, false, true, false, 1},
        {"no page", 7, true, false, false, false, false, true, false, 1},
        {"page without condition", 8, true, false, false, true, false, false, false, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Items and payments live in Global, so without this a row would inherit those of the rows
        // before it.
        fresh_process_state();
        start({}, [](lk::Node& root) {
            root.find("zoom_container/Zoom_Book")->add_child("book8").add_child("text");
        });
        if (c.holds) Global::obj_arr.set(2);
        if (c.paid) Global::book_arr.set(c.view);
        Global::book_activated = c.unlocked;
        // Shown by hand so the checker has something to hide; otherwise the last expectation would
        // hold for the rows without an offered page even if the checker left the panel alone.
        at("zoom_container/Zoom_Book").set_active(true);
        Global::current_zoom = c.view;
        Global::zoom = true;
        book().zoom_book_checker();
        EXPECT_EQ(shown("Left_menu/Book/i_con"), c.icon);
        // The coin stands for a page that is offered but neither paid for nor unlocked. With item
        // 2 held, view 6 shows it, and paying or unlocking replaces it with the icon at full
        // alpha. Without item 2 a payment changes nothing: the icon stays at 0.3.
        EXPECT_EQ(shown("Left_menu/Book/coin"), c.coin);
        EXPECT_EQ(shown("Left_menu/Book/no_hint"), c.no_hint);
        EXPECT_EQ(book().page_offered(), c.button);
        if (!c.no_hint) {
            EXPECT_FLOAT_EQ(comp<lk::Image>("Left_menu/Book/i_con").alpha(), c.alpha);
        }
        // The book panel stays up only where its page is offered.
        EXPECT_EQ(shown("zoom_container/Zoom_Book"), c.button);
    }
}

TEST_F(Containers, OpeningAViewSetsUpTheBookButton) {
    start();
    Global::obj_arr.set(2);
    call_tap("Bg1/zoom6");
    EXPECT_TRUE(shown("Left_menu/Book/coin"));
    EXPECT_TRUE(comp<lk::Button>("Left_menu/Book").interactable);
}

TEST_F(Containers, TheBookPageCoversTheZoomViewAndGivesItBack) {
    start();
    call_tap("Bg1/zoom6");
    book().zoom_book_open();
    EXPECT_TRUE(Global::book_open);
    EXPECT_TRUE(shown("zoom_container/Zoom_Book"));
    EXPECT_TRUE(shown("zoom_container/Zoom_Book/book6"));
    EXPECT_TRUE(shown("zoom_container/Zoom_Book/Book_close"));
    EXPECT_FALSE(shown("zoom_container/zoom6"));

    book().zoom_book_close();
    EXPECT_FALSE(Global::book_open);
    EXPECT_FALSE(shown("zoom_container/Zoom_Book"));
    EXPECT_FALSE(shown("zoom_container/Zoom_Book/book6"));
    EXPECT_FALSE(shown("zoom_container/Zoom_Book/Book_close"));
    EXPECT_TRUE(shown("zoom_container/zoom6"));
}

TEST_F(Containers, TheBookPageOverAnInnerViewHidesTheInnerViewNotTheZoomView) {
    start({}, add_icon);
    call_tap("Bg1/zoom6");
    open_inner2();
    book().zoom_book_open();
    EXPECT_FALSE(shown("zoom_container/inner2"));
    EXPECT_FALSE(shown("zoom_container/zoom6"));
    EXPECT_TRUE(shown("zoom_container/Zoom_Book/book6"));

    book().zoom_book_close();
    EXPECT_TRUE(shown("zoom_container/inner2"));
    // zoom6 was already hidden when the inner view opened. Global::zoom is still true, so a close
    // that went by that flag alone would show both views at once.
    EXPECT_FALSE(shown("zoom_container/zoom6"));
    EXPECT_FALSE(Global::book_open);
}

TEST_F(Containers, AViewWithoutAPageOpensNoBook) {
    start();
    call_tap("Bg1/zoom4");
    book().zoom_book_open();
    EXPECT_FALSE(Global::book_open);
    EXPECT_FALSE(shown("zoom_container/Zoom_Book"));
    EXPECT_TRUE(shown("zoom_container/zoom4"));
}

TEST_F(Containers, ClosingAnInnerViewOverAZoomViewGoesBackToTheZoomView) {
    start({}, add_icon);
    call_tap("Bg1/zoom6");
    run(0.25f);
    open_inner2();
    // One close control serves both layers: while an inner view is open it ends only that one, and
    // the background and the control itself stay up for the zoom view beneath.
    call_tap("zoom_container/zoom_close");
    EXPECT_FALSE(Global::inner_open);
    EXPECT_TRUE(Global::zoom);
    EXPECT_TRUE(shown("zoom_container/zoom6"));
    EXPECT_TRUE(shown("zoom_container/zoom_close"));
    EXPECT_TRUE(shown("zoom_container/bg"));
    EXPECT_TRUE(shown("Box/icon14"));
    EXPECT_FALSE(shown("zoom_container/inner2"));
    EXPECT_FALSE(shown("zoom_container/ibg"));
    EXPECT_FALSE(shown("Bg1"));

    // The next close ends the zoom view too.
    run(0.25f);
    call_tap("zoom_container/zoom_close");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/zoom6"));
    EXPECT_FALSE(shown("zoom_container/zoom_close"));
    EXPECT_EQ(Global::current_zoom, 6);
}

TEST_F(Containers, ClosingAnInnerViewOpenedInTheRoomGoesBackToTheRoom) {
    start({}, add_icon);
    open_inner2();
    call_tap("zoom_container/zoom_close");
    EXPECT_FALSE(Global::inner_open);
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/bg"));
    EXPECT_FALSE(shown("zoom_container/zoom_close"));
    EXPECT_FALSE(shown("zoom_container/inner2"));
    EXPECT_TRUE(shown("Box/icon14"));
}

TEST_F(Containers, ThePlayerClosesTheBookPageWithItsCloseControl) {
    start();
    Global::obj_arr.set(2);
    tap("Bg1/zoom6");
    EXPECT_TRUE(shown("Left_menu/Book/coin"));
    EXPECT_TRUE(comp<lk::Button>("Left_menu/Book").interactable);
    book().zoom_book_open();  // the side menu's book button, after the payment
    // Stops here if the view never got hidden, since finding it shown at the end would then prove
    // nothing.
    ASSERT_FALSE(shown("zoom_container/zoom6"));
    tap("zoom_container/Zoom_Book/Book_close");
    EXPECT_FALSE(Global::book_open);
    EXPECT_FALSE(shown("zoom_container/Zoom_Book"));
    EXPECT_FALSE(shown("zoom_container/Zoom_Book/book6"));
    EXPECT_TRUE(shown("zoom_container/zoom6"));
}

TEST_F(Containers, ClosingTheBookShowsAgainTheViewItsOpeningHid) {
    // An inner view flagged open without a number: the opening hid the zoom view, so the closing
    // must show the zoom view again.
    for (int inner : {0, 2}) {
        SCOPED_TRACE(inner);
        fresh_process_state();
        start();
        call_tap("Bg1/zoom6");
        Global::inner_open = true;
        Global::current_inner_num = inner;
        if (inner) {
            at("zoom_container/zoom6").set_active(false);
            at("zoom_container/inner2").set_active(true);
        }
        book().zoom_book_open();
        EXPECT_FALSE(shown("zoom_container/zoom6"));
        EXPECT_FALSE(shown("zoom_container/inner2"));
        book().zoom_book_close();
        // With inner 0 the opening hides zoom6 and the close brings it back; with 2, zoom6 was
        // hidden before the opening, so only inner2 may return.
        EXPECT_EQ(shown("zoom_container/zoom6"), inner == 0);
        EXPECT_EQ(shown("zoom_container/inner2"), inner == 2);
    }
}
