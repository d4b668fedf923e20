// `latchkey check` on a tiny finished game: clean as shipped, and each kind of content error found at
// the file and JSON path an author edits. Each case changes the game in one place.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "app/register_components.h"
#include "platform/scene/content_check.h"

namespace {

const std::string kFixtures = std::string(LATCHKEY_FIXTURES) + "/check";
const std::string kGame = kFixtures + "/tiny_game.json";

// Parses the fixture anew on each call, so a test may change the result without touching another
// test's scene. A missing file does not pass as an empty scene: parse throws on empty input.
nlohmann::json tiny_game() {
    std::ifstream in(kGame);
    return nlohmann::json::parse(in);
}

// Takes the scene as text, so one edited in memory needs no file of its own. "game.json" is the
// name that opens each reported line; kFixtures is the content folder in which pictures and sounds
// are looked for. An empty result means the scene passed.
std::vector<std::string> check(const nlohmann::json& scene) {
    lk::register_all_components();
    std::vector<std::string> out;
    for (auto& e : lk::check_scene_content_text(scene.dump(), "game.json", kFixtures))
        out.push_back(e.text());
    return out;
}

// Gives "" for no errors, so a test can compare the whole report with one string and gtest prints
// the lines on a mismatch. The last line ends in a newline too, and expected texts must as well.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(Check, TheTinyGameChecksClean) {
    EXPECT_EQ(joined(check(tiny_game())), "");
}

TEST(Check, WhatTheGameReadsAsMeantChecksClean) {
    // Spaces around tokens and numbers, "0" for no condition and no removal, two items to remove.
    auto scene = tiny_game();
    auto& item = scene["root"]["children"][1]["children"][0]["components"][0];
    for (const char* cond : {"obj1, seen1 ", "0", "door3,code5"}) {
        item["iobj_conditions"] = cond;
        // The std::string makes this compare characters; two const char pointers would compare
        // addresses. The rounds with a real condition also get " 2 , 1", which must read as items
        // 2 and 1.
        item["iobj_remove"] = cond == std::string("0") ? "0" : " 2 , 1";
        auto lines = check(scene);
        // code5 has no puzzle in this game; that is the only line it may cost.
        if (cond == std::string("door3,code5")) {
            ASSERT_EQ(lines.size(), 1u) << joined(lines);
            EXPECT_NE(lines[0].find("names view 5's puzzle"), std::string::npos);
        } else {
            EXPECT_EQ(joined(lines), "") << cond;
        }
    }
}

// View 5 gets a lock with two children for its two-number answer. It adds one progress step to the
// game's five, hence the count of 6, and gives the condition code5 something to refer to.
TEST(Check, APuzzlePanelSolvesItsViewAndCountsAsAStep) {
    auto scene = tiny_game();
    auto& view = scene["root"]["children"][3]["children"][0];
    view["components"] =
        nlohmann::json::parse(R"([{"type": "NumberLock", "answer": "0,1,", "need_conditions": "door3"}])");
    view["children"].push_back({{"name", "b1"}});
    view["children"].push_back({{"name", "b2"}});
    scene["root"]["components"][0]["total_progress_count"] = 6;
    scene["root"]["children"][1]["children"][0]["components"][0]["iobj_conditions"] = "code5";
    EXPECT_EQ(joined(check(scene)), "");

    // Door 9 does not exist, which costs two lines: the name that points nowhere, and the solve
    // step that can then never happen. Item 1 waits on code5 and is stuck as well, yet the
    // expected report has no line for it: the step where the chain breaks is the one named.
    view["components"][0]["need_conditions"] = "door9";
    EXPECT_EQ(
        joined(check(scene)),
        "game.json: /root/children/3/children/0/components/0/need_conditions: need_conditions names door 9, "
        "but the scene has no door 9\n"
        "game.json: /root/children/3/children/0/components/0: solve NumberLock in view 5 can never be "
        "reached "
        "from a new game: it needs door 9 open\n");
}

// Paths into tiny_game.json.
const char* kGlobal = "/root/components/0";
// The indexes are positions in the file, so a node inserted ahead of one of these shifts the paths
// after it. kGlobal, kSounds and kBg1 end at a component and take a field name directly; the
// others end at a node and need /components/0 before a component's field.
const char* kSounds = "/root/children/0/components/0";
const char* kBg1 = "/root/children/1/components/0";
const char* kObj1 = "/root/children/1/children/0";
const char* kDoor = "/root/children/1/children/1";
const char* kObj2 = "/root/children/1/children/2/children/0";
const char* kHotspot = "/root/children/1/children/3";
const char* kBoard6 = "/root/children/2/children/0";
const char* kView = "/root/children/3/children/0";
const char* kFly = "/root/children/4";
const char* kIcons = "/root/children/5";

struct Case {
    const char* what;
    nlohmann::json patch;  // JSON Patch operations on tiny_game.json
    std::string expected;  // one line of the report, without the file name
};

// JSON Patch "add" overwrites an object member that exists and creates one that does not. On an
// array it inserts instead: an index pushes the later elements back, and "-" appends.
nlohmann::json set(const std::string& path, nlohmann::json value) {
    return nlohmann::json::array({{{"op", "add"}, {"path", path}, {"value", std::move(value)}}});
}
// Swaps the value at a path that must exist. hit_arr/0 needs this one: "add" would put the new
// item in front and leave the old item 2 accepted at index 1.
nlohmann::json replace(const std::string& path, nlohmann::json value) {
    return nlohmann::json::array({{{"op", "replace"}, {"path", path}, {"value", std::move(value)}}});
}
// Taking an element out of an array moves the later ones down by one. The flying-picture case
// counts on it: with child 2 of Fly gone, "effect" slides from index 3 to 2.
nlohmann::json remove(const std::string& path) {
    return nlohmann::json::array({{{"op", "remove"}, {"path", path}}});
}
// Takes strings because + cannot join two bare const char pointers. With one argument it turns a
// path constant into a std::string, ready for + and the message.
std::string at(const std::string& a, const std::string& b = "") {
    return a + b;
}

// "a dead item" -> "a_dead_item", so a failure names its case.
std::string case_name(const ::testing::TestParamInfo<Case>& p) {
    // gtest wants these names unique within a suite and made of letters, digits and underscores,
    // so two descriptions must differ in more than punctuation. "a soft lock: a shelf nothing
    // shows" becomes a_soft_lock__a_shelf_nothing_shows, with one underscore each for the colon
    // and the space.
    std::string out;
    for (char ch : std::string(p.param.what))
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

class CheckFinds : public ::testing::TestWithParam<Case> {};

// Asks for one exact line among all those reported, because a single change can break more than
// one rule: renaming view 5 to zoom6 leaves hotspot 5 without its view and view 6 without a
// hotspot. Further lines do not fail the test.
TEST_P(CheckFinds, TheErrorAtItsPath) {
    const Case& c = GetParam();
    auto lines = check(tiny_game().patch(c.patch));
    std::string want = "game.json: " + c.expected;
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "wanted: " << want << "\ngot:\n"
                                                                        << joined(lines);
}

// The expected line for a fault in obj1's iobj_conditions. The message quotes the whole string, so
// text must equal the value the case sets.
std::string cond(const std::string& text, const std::string& why) {
    return at(kObj1, "/components/0/iobj_conditions") + ": condition string \"" + text + "\": " + why;
}

// These strings are faulty in themselves, whatever the scene contains. Numbers run from 0 to 314,
// so 315 is the first one out. Tokens count from 1 and an empty one counts: "seen1,,obj1" splits
// into seen1, nothing and obj1, which makes the fault token 2. The last case concerns the
// hotspot's field, so it writes its line out without cond().
INSTANTIATE_TEST_SUITE_P(
    Conditions, CheckFinds,
    ::testing::Values(
        Case{"a number outside its index space", set(at(kObj1, "/components/0/iobj_conditions"), "obj400"),
             cond("obj400", "token 1 \"obj400\": 400 is outside 0..314")},
        Case{"an empty token", set(at(kObj1, "/components/0/iobj_conditions"), "seen1,,obj1"),
             cond("seen1,,obj1", "token 2 \"\": an empty token (a comma too many)")},
        Case{"a number with no word", set(at(kObj1, "/components/0/iobj_conditions"), "5"),
             cond("5",
                  "token 1 \"5\": no kind word before the number; the words are obj, seen, code and door")},
        Case{"an unknown word", set(at(kObj1, "/components/0/iobj_conditions"), "seen1,xobj1"),
             cond("seen1,xobj1",
                  "token 2 \"xobj1\": unknown word \"xobj\"; the words are obj, seen, code and door")},
        Case{"a token of two numbers", set(at(kObj1, "/components/0/iobj_conditions"), "obj1x2"),
             cond("obj1x2", "token 1 \"obj1x2\": a token holds exactly one number, and \"x2\" follows it")},
        Case{"a word with no number", set(at(kObj1, "/components/0/iobj_conditions"), "door"),
             cond("door", "token 1 \"door\": no number after \"door\"")},
        Case{"an end condition past the doors",
             set(at(kHotspot, "/components/0/zoom_end_conditions"), "door315"),
             at(kHotspot, "/components/0/zoom_end_conditions") +
                 ": condition string \"door315\": token 1 \"door315\": 315 is outside 0..314"}),
    case_name);

// Entries count from 1 here as well. "1,2,1" has three entries because the repeated 1 counts
// again, one more than an item list may name. The container case adds a whole components array to
// the node that holds the views, so its error lies under that node.
INSTANTIATE_TEST_SUITE_P(
    Lists, CheckFinds,
    ::testing::Values(
        Case{"an item past the index space", set(at(kObj1, "/components/0/iobj_remove"), "400"),
             at(kObj1, "/components/0/iobj_remove") +
                 ": item list \"400\": item 1 \"400\": 400 is outside 0..314"},
        Case{"an item that is no number", set(at(kObj1, "/components/0/iobj_remove"), "abc"),
             at(kObj1, "/components/0/iobj_remove") +
                 ": item list \"abc\": item 1 \"abc\": \"abc\" is not a number"},
        Case{"three items", set(at(kObj1, "/components/0/iobj_remove"), "1,2,1"),
             at(kObj1, "/components/0/iobj_remove") +
                 ": item list \"1,2,1\": an item list names one or two items, this one 3"},
        Case{"a clue past the index space", set(at(kBg1, "/seen_true"), "400"),
             at(kBg1, "/seen_true") + ": clue list \"400\": entry 1 \"400\": 400 is outside 0..314"},
        Case{"a container list that is no list",
             set(at("/root/children/3/components"), R"([{"type": "Container_Zoom", "inner1": "1,x"}])"_json),
             "/root/children/3/components/0/inner1: container list \"1,x\": entry 2 \"x\": \"x\" is not a "
             "number"}),
    case_name);

// Numbers are read from node names, yet the error is placed at the component that needs the
// number, not at /name. The door's error lies at door_val: with that field 0 the number has to
// come from the name, and "gate" offers none.
INSTANTIATE_TEST_SUITE_P(
    NodeNames, CheckFinds,
    ::testing::Values(
        Case{"an item name without a number", set(at(kObj1, "/name"), "objx"),
             at(kObj1, "/components/0") +
                 ": the number in the node name \"objx\" cannot be read: \"x\" is not a number"},
        Case{"a hotspot number past the index space", set(at(kHotspot, "/name"), "zoom400"),
             at(kHotspot, "/components/0") +
                 ": the number in the node name \"zoom400\" cannot be read: 400 is outside 0..314"},
        Case{"a background not named Bg", set("/root/children/2/name", "Room2"),
             "/root/children/2/components/0: the node name \"Room2\" must be \"Bg\" followed by its number"},
        Case{"a background shown before the save file is read", set("/root/children/1/active", true),
             "/root/children/1: background \"Bg1\" starts shown: it saves before the save file is read, "
             "overwriting "
             "the player's progress; set \"active\": false (the title page shows Bg1)"},
        Case{"an inner view past ten", set(at(kView, "/name"), "inner11"),
             at(kView) + ": inner views are numbered 1..10, not 11"},
        Case{"a door with no number", set(at(kDoor, "/name"), "gate"),
             at(kDoor, "/components/0/door_val") + ": no door number: door_val is 0 and the node name "
                                                   "\"gate\" must be \"door\" followed by its number"}),
    case_name);

// The numbers here are readable and in range but name something the scene lacks. View 5 exists,
// yet code5 fails because the fixture has no puzzle in it. The "-" in the zoom8 case appends after
// the one view already there, hence children/1 in the expected path.
INSTANTIATE_TEST_SUITE_P(
    References, CheckFinds,
    ::testing::Values(
        Case{"a condition on an item that does not exist",
             set(at(kObj1, "/components/0/iobj_conditions"), "obj9"),
             at(kObj1, "/components/0/iobj_conditions") + ": iobj_conditions names item 9, but the scene has "
                                                          "no item 9 (a node \"obj9\" with Object_Collect)"},
        Case{"a condition on a view without a puzzle",
             set(at(kObj1, "/components/0/iobj_conditions"), "code5"),
             at(kObj1, "/components/0/iobj_conditions") +
                 ": iobj_conditions names view 5's puzzle, but no puzzle panel in view 5 solves it"},
        Case{"a condition on a door that does not exist",
             set(at(kObj1, "/components/0/iobj_conditions"), "door8"),
             at(kObj1, "/components/0/iobj_conditions") +
                 ": iobj_conditions names door 8, but the scene has no door 8"},
        Case{"a condition on a clue nothing sets", set(at(kObj1, "/components/0/iobj_conditions"), "seen9"),
             at(kObj1, "/components/0/iobj_conditions") + ": iobj_conditions names clue 9, but nothing sets "
                                                          "clue 9 (a seen_true list, a saw_another_hint or "
                                                          "an inner-view list)"},
        Case{"a target accepting an item that does not exist",
             replace(at(kBoard6, "/components/0/hit_arr/0"), 9),
             at(kBoard6, "/components/0/hit_arr/0") + ": the accepted item names item 9, but the scene has "
                                                      "no item 9 (a node \"obj9\" with Object_Collect)"},
        Case{"a hotspot without its view", set(at(kView, "/name"), "zoom6"),
             at(kHotspot, "/components/0") +
                 ": hotspot \"zoom5\" has no view: no node \"zoom5\" under \"zoom_container\""},
        Case{"a view without a hotspot", set("/root/children/3/children/-", R"({"name": "zoom8"})"_json),
             "/root/children/3/children/1: view 8 has no hotspot: no node \"zoom8\" with Zoom_Touch in a "
             "room opens it"},
        Case{"an arrow to a background that does not exist", set(at(kBg1, "/right_bg_num"), 7),
             at(kBg1, "/right_bg_num") +
                 ": right_bg_num names background 7, but the scene has no background \"Bg7\""}),
    case_name);

// Pictures go by position, counting from 0: removing icon 2 leaves children 0 and 1, so item 2 has
// none. Entry 6 of the sound table holds Dooropen_snd, so reordering the fixture's table would
// break that case; its error lies at the table, as the entry itself is gone.
INSTANTIATE_TEST_SUITE_P(
    PicturesAndSounds, CheckFinds,
    ::testing::Values(
        Case{"an item whose flying picture is not where it is looked for", remove(at(kFly, "/children/2")),
             at(kObj2, "/components/0: ") + "item 2's flying picture is child 2 of "
                                            "\"Fly\", "
                                            "which is \"effect\": pictures are found by position"},
        Case{"an item without its inventory icon", remove(at(kIcons, "/children/2")),
             at(kObj2, "/components/0: ") +
                 "item 2 has no inventory icon: \"iBox\" "
                 "has 2 "
                 "children, and child 2 (counting from 0) is the picture of item 2"},
        Case{"a sound the game plays missing from the table", remove(at(kSounds, "/sounds/6")),
             at(kSounds, "/sounds") + ": the game plays \"Dooropen_snd\", which the sound table lacks"},
        Case{"a sound file missing on disk", set(at(kSounds, "/sounds/0/clip"), "sounds/bg.ogg"),
             at(kSounds, "/sounds/0/clip") + ": no file \"sounds/bg.ogg\" in the content folder"},
        Case{"an image missing on disk", set(at(kObj1, "/sprite/image"), "art/gone.svg"),
             at(kObj1, "/sprite/image") + ": no file \"art/gone.svg\" in the content folder"}),
    case_name);

// The count must match the steps on offer: 1 door + 2 items + 2 targets = 5, so 4 is refused. The
// door's show_arr is what shows the shelf with obj2. In the second soft lock board 6 shows it
// instead, but that board accepts item 2, so item, shelf and board wait on each other in a circle.
// The game also ends at board 6: a char_scale of 0 removes the ending, and a right_bg_num of 0 on
// Bg1 cuts the way to it.
INSTANTIATE_TEST_SUITE_P(
    Progress, CheckFinds,
    ::testing::Values(
        Case{"a progress count that does not add up", set(at(kGlobal, "/total_progress_count"), 4),
             at(kGlobal, "/total_progress_count") + ": total_progress_count is 4 but the scene offers 5 "
                                                    "progress steps (1 door, 2 items, 2 targets)"},
        Case{"a soft lock: a shelf nothing shows", remove(at(kDoor, "/components/0/show_arr/0")),
             at(kObj2, "/components/0: ") + "take item 2 (Bg1/shelf/obj2) can never be "
                                            "reached from a new game: it needs \"Bg1/shelf\" shown"},
        Case{"a soft lock: the shelf is shown by the board its item completes",
             nlohmann::json::array({{{"op", "replace"},
                                     {"path", at(kDoor, "/components/0/show_arr")},
                                     {"value", nlohmann::json::array()}},
                                    {{"op", "add"},
                                     {"path", at(kBoard6, "/components/0/show_arr")},
                                     {"value", {"Bg1/shelf"}}}}),
             at(kObj2, "/components/0: ") +
                 "take item 2 (Bg1/shelf/obj2) can never be reached from a new game: it "
                 "needs \"Bg1/shelf\" shown (which waits on this step itself)"},
        Case{"a dead item", replace(at(kBoard6, "/components/0/hit_arr/0"), 1),
             at(kObj2, "/components/0: ") +
                 "item 2 can be taken but nothing uses it: "
                 "no "
                 "target accepts it, no container opens with it and no condition or removal names it"},
        Case{"a game that cannot be finished", set(at(kBoard6, "/components/0/char_scale"), 0),
             at(kGlobal) + ": nothing ends the game: give the last target or zoom hotspot a char_scale"},
        Case{"an ending behind a missing background", set(at(kBg1, "/right_bg_num"), 0),
             at(kGlobal) +
                 ": the game cannot be finished from a new game: nothing that ends it can be reached"}),
    case_name);

}  // namespace

// A scene button calls by name: a class or operation no code registers, or a target without that
// class, is reported at its action.
TEST(Check, AButtonNamingWhatTheCodeOrItsTargetLacksIsAnError) {
    // Hides the outer Case inside this test. A target of "/" is the root, and error leaves out the
    // path before on_click, which depends on Btn's index among the root's children.
    struct Case {
        const char* target;
        const char* component;
        const char* operation;
        const char* error;  // "" when the action is fine
    };
    // The place of the error tells which name failed. Nope is registered nowhere, so the component
    // is at fault; Global is registered but not on Btn, so there the target is. A button may name
    // its own click, as the second row does.
    const Case cases[] = {
        {"/", "Global", "SaveGame", ""},
        {"Btn", "Button", "click", ""},
        {"/", "Global", "no_such_op", "on_click/0/operation: Global has no operation no_such_op"},
        {"/", "Nope", "x", "on_click/0/component: no component class is called Nope"},
        {"Btn", "Global", "SaveGame", "on_click/0/target: Btn has no Global"},
        {"Bg1", "Button", "click", "on_click/0/target: Bg1 has no Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.component + "." + c.operation);
        auto scene = tiny_game();
        scene["root"]["children"].push_back(
            {{"name", "Btn"},
             {"button",
              {{"on_click",
                {{{"target", c.target}, {"component", c.component}, {"operation", c.operation}}}}}}});
        std::string report = joined(check(scene));
        // For a row with "" the test looks just for lines about on_click, so another complaint
        // caused by adding Btn would not fail it.
        if (*c.error)
            EXPECT_NE(report.find(c.error), std::string::npos) << report;
        else
            EXPECT_EQ(report.find("on_click/"), std::string::npos) << report;
    }
}
