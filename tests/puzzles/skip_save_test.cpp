// A paid skip saves what it buys with the coins it spends: the game quit before the skip's check
// runs starts again with the coins spent and the panel solved, on every kind. The solve's own
// progress step is in the file as soon as the view closes on it.
#include <string>
#include <utility>

#include "puzzle_world.h"

namespace puzzles_test {

using SkipSave = PuzzleWorld;

TEST_F(SkipSave, TheSpentCoinsAndTheSolvedPanelReachTheFileTogether) {
    struct Case {
        const char* scene;
        int zoom;
        int other_clue;  // the clue flag solving sets besides, 0 for none
    };
    const Case cases[] = {{"panels.json", 11, 0}, {"panels.json", 21, 0}, {"panels.json", 22, 0},
                          {"panels.json", 23, 0}, {"pieces.json", 21, 2}, {"pieces.json", 22, 0},
                          {"pieces.json", 23, 0}, {"pieces.json", 24, 0}, {"pieces.json", 25, 0},
                          {"pieces.json", 26, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " view " + std::to_string(c.zoom));
        new_game();
        scene = c.scene;
        start();
        Global::Coins = Global::Skip_need_coins + 5;
        open_view(c.zoom);
        run(0.1f);
        ASSERT_TRUE(at("zoom_container/skip").active_self());
        tap("zoom_container/skip");
        ASSERT_FALSE(at("Bg1").active_self()) << "the check ran already; the case shows nothing";
        restart();  // the file as the skip left it, before its check
        EXPECT_EQ(Global::Coins, 5);
        EXPECT_TRUE(Global::code_arr[c.zoom]);
        if (c.other_clue) {
            EXPECT_TRUE(Global::seen_arr[c.other_clue]);
        }
    }
}

TEST_F(SkipSave, TheSolvedViewsProgressStepIsSavedWithTheSolve) {
    const std::pair<const char*, int> cases[] = {
        {"panels.json", 11}, {"panels.json", 21}, {"pieces.json", 22}, {"pieces.json", 26}};
    for (auto [file, zoom] : cases) {
        SCOPED_TRACE(std::string(file) + " view " + std::to_string(zoom));
        new_game();
        scene = file;
        start();
        Global::Coins = Global::Skip_need_coins;
        open_view(zoom);
        run(0.1f);
        const int before = Global::progress_count;
        tap("zoom_container/skip");
        for (int i = 0; i < 100 && !at("Bg1").active_self(); ++i)
            run(0.05f);
        ASSERT_TRUE(at("Bg1").active_self()) << "the view never closed on its solve";
        ASSERT_EQ(Global::progress_count, before + 1);
        restart();  // quit at once: no later change saves for it
        EXPECT_TRUE(Global::code_arr[zoom]);
        EXPECT_EQ(Global::progress_count, before + 1);
    }
}

}  // namespace puzzles_test
