// The authoring commands as an author runs them: check, graph and components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "support/temp_dir.h"

namespace {

const std::string kFixtures = std::string(LATCHKEY_FIXTURES) + "/check";

struct Outcome {
    int code;
    std::string out, err;
};

Outcome latchkey(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.push_back("--content");
    args.push_back(kFixtures);
    int code = lk::run_command_line(args, out, err);
    return {code, out.str(), err.str()};
}

// The tiny game with the shelf behind the door never shown: its item can never be taken.
std::string soft_locked_game(const std::string& dir) {
    std::ifstream in(kFixtures + "/tiny_game.json");
    auto scene = nlohmann::json::parse(in);
    scene["root"]["children"][1]["children"][1]["components"][0]["show_arr"] = nlohmann::json::array();
    std::string path = dir + "/locked.json";
    std::ofstream(path) << scene.dump(1);
    return path;
}

TEST(Tools, CheckListsEveryErrorWithItsFileAndExitsOne) {
    std::string dir = lk::test::fresh_temp_dir("check_tools");
    std::string scene = soft_locked_game(dir);
    Outcome r = latchkey({"check", scene});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(scene + ": /root/children/1/children/2/children/0/components/0: take item 2 "
                                 "(Bg1/shelf/obj2) can never be reached from a new game"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(scene + ": 2 errors"), std::string::npos) << r.err;

    Outcome clean = latchkey({"check", kFixtures + "/tiny_game.json"});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.out, kFixtures + "/tiny_game.json: ok\n");
}

TEST(Tools, GraphDrawsStepsAndFactsWithUnreachableStepsInRed) {
    std::string dir = lk::test::fresh_temp_dir("graph_tools");
    Outcome r = latchkey({"graph", soft_locked_game(dir), "--out", dir + "/g.dot"});
    EXPECT_EQ(r.code, 1);  // the soft lock is a check error
    std::ifstream in(dir + "/g.dot");
    std::stringstream dot;
    dot << in.rdbuf();
    std::string text = dot.str();
    ASSERT_EQ(text.rfind("digraph progress {", 0), 0u) << text;
    // The door's step, its fact, and the unreachable pickup behind the shelf drawn red.
    EXPECT_NE(text.find("[label=\"open door 3 (Bg1/door3)\\n+1 progress\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"door3\" [label=\"door 3 open\""), std::string::npos) << text;
    auto pickup = text.find("[label=\"take item 2 (Bg1/shelf/obj2)");
    ASSERT_NE(pickup, std::string::npos);
    EXPECT_NE(text.substr(pickup, text.find('\n', pickup) - pickup).find("fillcolor=\"#ff9999\""),
              std::string::npos);
    EXPECT_NE(text.find("\"shown_Bg1/shelf\" [label=\"\\\"Bg1/shelf\\\" shown\", shape=ellipse, color=red"),
              std::string::npos)
        << text;
}

TEST(Tools, ComponentsListsFieldsWithTypesRangesAndDefaults) {
    Outcome r = latchkey({"components"});
    EXPECT_EQ(r.code, 0);
    auto door = r.out.find("\nDoor_script\n");
    ASSERT_NE(door, std::string::npos) << r.out;
    std::string block = r.out.substr(door, r.out.find("\n", r.out.find("operations:", door)) - door);
    EXPECT_NE(block.find("    door_val: integer 0..314, default 0\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    open_eff: boolean, default true\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    show_arr: list of node paths, default []\n"), std::string::npos) << block;
    // Records show the defaults of their own fields.
    EXPECT_NE(
        r.out.find(
            "    sounds: list of records, default [], each record:\n        name: text, default \"\"\n"),
        std::string::npos);
}

}  // namespace
