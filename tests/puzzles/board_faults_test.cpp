// Content slips of the board panels: `latchkey check` names them at the panel's component, and the
// panel starting in a game writes the same line to the error log.
#include <memory>
#include <string>

#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/scene/content_check.h"
#include "platform/scene/loader.h"
#include "puzzle_world.h"

namespace puzzles_test {

namespace {

// Nodes "<prefix>1".."<prefix>n", each with `inner` (more keys) written into it.
std::string numbered(const std::string& prefix, int from, int to, const std::string& inner = "") {
    // An empty range (from > to) gives an empty string, and the result never starts or ends with a
    // comma, so callers put "," between blocks themselves.
    std::string out;
    // `inner` lands right after the closing quote of the name, so it has to bring its own leading
    // comma.
    for (int i = from; i <= to; ++i)
        out += std::string(out.empty() ? "" : ",") + R"({"name":")" + prefix + std::to_string(i) + "\"" +
               inner + "}";
    return out;
}

// Twelve cards b1..b12 in neighbouring pairs: (i + 1) / 2 gives b1 and b2 the key k1, and b11 and
// b12 the key k6. A nonzero `odd_one_out` takes that card out of its pair, so 12 leaves "odd" and
// k6 on one card apiece; 0 matches no card and keeps six full pairs.
std::string cards(int odd_one_out) {
    std::string out;
    for (int i = 1; i <= 12; ++i) {
        const std::string key = i == odd_one_out ? "odd" : "k" + std::to_string((i + 1) / 2);
        out += std::string(out.empty() ? "" : ",") + R"({"name":"b)" + std::to_string(i) +
               R"(","components":[{"type":"Property","id":")" + key + R"("}],"children":[{"name":"ans"}]})";
    }
    return out;
}

// `counts` is really a pointer, so the caller must supply six values. They become the `pro` of
// tiles b1..b6, siblings of bg and ball.
std::string step_board(const int counts[6]) {
    std::string tiles;
    // The comma leads here, unlike in `numbered`, because the tiles are appended straight after
    // the ball node.
    for (int i = 1; i <= 6; ++i)
        tiles += R"(,{"name":"b)" + std::to_string(i) + R"(","components":[{"type":"Property","pro":)" +
                 std::to_string(counts[i - 1]) + "}]}";
    return R"({"name":"bg","children":[{"name":"result","children":[)" + numbered("r", 1, 6) +
           R"(,{"name":"glow"}]},)" + numbered("h", 1, 11) + R"(]},{"name":"ball"})" + tiles;
}

}  // namespace

TEST(BoardContent, FaultsAreFoundByCheckAndLoggedWhereThePanelStarts) {
    // `fault` is a fragment to be found within the reported reason, so a row need not repeat the
    // node path that comes before it.
    struct Case {
        const char* what;
        std::string component;  // the panel's component, as JSON
        std::string children;
        const char* fault;  // "" = none
        const char* field;  // the field at fault, "" for the panel's nodes
    };
    const int winning[6] = {3, 2, 4, -1, 2, 1};
    // Six equal counts make all orders the same sequence, so trying another order can't help this
    // board.
    const int losing[6] = {6, 6, 6, 6, 6, 6};
    // The sound rows guard against false alarms; a faulty row differs from a working layout by a
    // small slip, such as b3 left out of b1..b12, or a goal list that starts 1,1 and so sends two
    // tiles to place 1.
    const Case cases[] = {
        {"swap: sound", R"({"type":"Swap_Move"})", numbered("b", 1, 12) + R"(,{"name":"btn1"})", "", ""},
        {"swap: a piece missing", R"({"type":"Swap_Move"})",
         numbered("b", 1, 2) + "," + numbered("b", 4, 12) + R"(,{"name":"btn1"})", "piece b3 is missing", ""},
        {"swap: a button without a cycle", R"({"type":"Swap_Move"})",
         numbered("b", 1, 12) + R"(,{"name":"btn1"},{"name":"btn7"})", "btn7 has no cycle", ""},
        {"swap: a cycle through a slot with no piece", R"({"type":"Swap_Move"})",
         numbered("b", 1, 12) + R"(,{"name":"btn1"},{"name":"btn2"})", "cycles through slot 14", ""},
        {"slide: sound", R"({"type":"move_puzzle1"})", numbered("b", 1, 16) + "," + numbered("btn", 1, 16),
         "", ""},
        {"slide: a button without a track", R"({"type":"move_puzzle1"})",
         numbered("b", 1, 16) + R"(,{"name":"btn17"})", "btn17 has no track", ""},
        {"slide: no marker for a place", R"({"type":"move_puzzle1"})",
         numbered("b", 1, 12) + R"(,{"name":"btn2"})", "no marker node b13", ""},
        {"slide: two tiles on one goal place",
         R"({"type":"move_puzzle1","ans_arr":[1,1,3,4,5,6,7,8,9,10,11,12]})", numbered("b", 1, 16),
         "puts two tiles on place 1", "ans_arr"},
        {"slide: a goal too short", R"({"type":"move_puzzle1","ans_arr":[1,2,3]})", numbered("b", 1, 16),
         "names 3 goal places for 12 tiles", "ans_arr"},
        {"row/col: no arrows", R"({"type":"Move_Row_Col"})", numbered("h", 1, 25) + "," + numbered("b", 1, 5),
         "arrow group arrow_mc is missing", ""},
        {"dial: a hand not set", R"({"type":"Clock_two_sides","rot_mc2":"zoom_container/zoom30/btn1"})",
         R"({"name":"btn1","components":[{"type":"Property","id":"button","val":1}]},)"
         R"({"name":"btn2","components":[{"type":"Property","id":"button","val":2}]})",
         "rot_mc (the first hand) is not set", "rot_mc"},
        {"pairs: sound", R"({"type":"FindSame"})", cards(0), "", ""},
        {"pairs: a key on an odd number of cards", R"({"type":"FindSame"})", cards(12), "is on 1 cards", ""},
        {"steps: sound", R"({"type":"Swap_Move1"})", step_board(winning), "", ""},
        {"steps: no order wins", R"({"type":"Swap_Move1"})", step_board(losing),
         "no order of the tiles' step counts", ""},
    };
    lk::register_all_components();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Class-wide state outlives a world, so it is reset per row to keep one panel's play from
        // leaking into the next.
        lk::reset_all_class_state();
        // The nesting here fixes both addresses checked below: the JSON path
        // /root/children/0/children/0/components/0 and the node path zoom_container/zoom30.
        const std::string scene =
            R"({"root":{"name":"Canvas","children":[{"name":"zoom_container","children":[
            {"name":"zoom30","components":[)" +
            c.component + R"(],"children":[)" + c.children + "]}]}]}}";
        auto errors = lk::check_scene_content_text(scene, "board.json", "");
        // Sound rows end here and are not started in a world. The message reads errors[0] only
        // when the expectation fails, which is when the list has an entry.
        if (*c.fault == 0) {
            EXPECT_TRUE(errors.empty()) << errors[0].text();
            continue;
        }
        // Must be an ASSERT, as errors[0] is read next; a failure ends the whole test, not just
        // this row.
        ASSERT_FALSE(errors.empty());
        const std::string panel = "/root/children/0/children/0/components/0";
        // A row with a field expects the path one step deeper, for example
        // .../components/0/ans_arr.
        EXPECT_EQ(errors[0].json_path, *c.field ? panel + "/" + c.field : panel);
        EXPECT_NE(errors[0].reason.find(" zoom_container/zoom30: "), std::string::npos) << errors[0].reason;
        EXPECT_NE(errors[0].reason.find(c.fault), std::string::npos) << errors[0].reason;

        // The sink is in place before the world exists, so nothing logged while the panel loads
        // and starts is missed.
        auto sink = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(sink);
        // Declared before the world that refers to it, so it is destroyed after that world.
        lk::HeadlessPlatform platform("/nonexistent");
        lk::World world(platform);
        world.set_root(std::move(lk::load_scene_text(scene, "board.json").root));
        world.frame(0.02f);
        // An EXPECT, so that a failure still reaches the line below and detaches the sink.
        EXPECT_TRUE(sink->contains(lk::LogLevel::error, errors[0].reason));
        lk::log::set_sink(nullptr);
    }
}

}  // namespace puzzles_test
