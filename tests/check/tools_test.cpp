// The authoring commands as an author runs them: check, graph and components.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "support/temp_dir.h"

namespace {

// The macro has to expand to a string literal. The folder doubles as the content root that
// latchkey() passes on each run.
const std::string kFixtures = std::string(LATCHKEY_FIXTURES) + "/check";

// The two streams are kept apart, so a test can require that a result went to one and a complaint
// to the other.
struct Outcome {
    int code;
    std::string out, err;
};

// Runs the command inside the test process, so static state carries over from one call to the
// next. The arguments are taken by value because the content option is appended after whatever the
// test passed.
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
    // The path is positional: second child of the root, its second child, first component. Adding
    // a node ahead of either in tiny_game.json would move this edit onto something else.
    scene["root"]["children"][1]["children"][1]["components"][0]["show_arr"] = nlohmann::json::array();
    std::string path = dir + "/locked.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it.
    std::ofstream(path) << scene.dump(1);
    return path;
}

TEST(Tools, CheckListsEveryErrorWithItsFileAndExitsOne) {
    std::string dir = lk::test::fresh_temp_dir("check_tools");
    std::string scene = soft_locked_game(dir);
    Outcome r = latchkey({"check", scene});
    EXPECT_EQ(r.code, 1);
    // The error names the item's own place, under children/1/children/2, and not the component at
    // children/1/children/1 whose list was emptied. The cause and the reported spot are therefore
    // different nodes.
    EXPECT_NE(r.err.find(scene + ": /root/children/1/children/2/children/0/components/0: take item 2 "
                                 "(Bg1/shelf/obj2) can never be reached from a new game"),
              std::string::npos)
        << r.err;
    // The single edit produces two errors. The total is pinned here, but only one of the two
    // messages is spelled out above.
    EXPECT_NE(r.err.find(scene + ": 2 errors"), std::string::npos) << r.err;

    // The untouched scene is the control: it passes, so the errors above come from the emptied
    // list alone.
    Outcome clean = latchkey({"check", kFixtures + "/tiny_game.json"});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.out, kFixtures + "/tiny_game.json: ok\n");
}

TEST(Tools, GraphDrawsStepsAndFactsWithUnreachableStepsInRed) {
    std::string dir = lk::test::fresh_temp_dir("graph_tools");
    // The command returns 1 and still has to write the graph, since the drawing is what helps an
    // author find the lock.
    Outcome r = latchkey({"graph", soft_locked_game(dir), "--out", dir + "/g.dot"});
    EXPECT_EQ(r.code, 1);  // the soft lock is a check error
    std::ifstream in(dir + "/g.dot");
    std::stringstream dot;
    dot << in.rdbuf();
    std::string text = dot.str();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is an ASSERT because the later searches mean nothing in a file that isn't a graph.
    ASSERT_EQ(text.rfind("digraph progress {", 0), 0u) << text;
    // The door's step, its fact, and the unreachable pickup behind the shelf drawn red.
    EXPECT_NE(text.find("[label=\"open door 3 (Bg1/door3)\\n+1 progress\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"door3\" [label=\"door 3 open\""), std::string::npos) << text;
    auto pickup = text.find("[label=\"take item 2 (Bg1/shelf/obj2)");
    ASSERT_NE(pickup, std::string::npos);
    // The search is cut to the pickup's own line, from the label to the next newline. Over the
    // whole text, a red fill on some other step would satisfy it.
    EXPECT_NE(text.substr(pickup, text.find('\n', pickup) - pickup).find("fillcolor=\"#ff9999\""),
              std::string::npos);
    // The quotes around the path belong to the label, so the DOT text carries them escaped with
    // backslashes. Unescaped, they would end the label early.
    EXPECT_NE(text.find("\"shown_Bg1/shelf\" [label=\"\\\"Bg1/shelf\\\" shown\", shape=ellipse, color=red"),
              std::string::npos)
        << text;
}

namespace {

// A stand-in for Graphviz's dot on the PATH: it notes its arguments, writes the file after "-o" when
// told to succeed, and ends with the given code.
struct FakeDot {
    std::string dir, args_file, old_path;
    explicit FakeDot(const std::string& base, int exit_code)
        : dir(base + "/bin"), args_file(base + "/dot.args") {
        // Does nothing if the folder is there already, so a second FakeDot on the same base simply
        // overwrites the script.
        std::filesystem::create_directories(dir);
        std::ofstream script(dir + "/dot");
        // Each argument goes on a line of its own, which keeps their boundaries visible to args().
        // The loop strips the leading -o to get the target: "-o./-V.svg" becomes "./-V.svg". It
        // runs before the exit line, whichever code was given.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args_file << "'\n"
               << "for a in \"$@\"; do case \"$a\" in -o*) echo '<svg/>' > \"${a#-o}\";; esac; done\n"
               << "exit " << exit_code << "\n";
        // Closed before anything runs it: the text must be on disk, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        std::filesystem::permissions(dir + "/dot", std::filesystem::perms::owner_all);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
        // unset PATH is kept as an empty string.
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    }
    // PATH belongs to the whole process, so it must be put back before the next test. Two of these
    // on different bases must end in reverse order of creation, or the wrong PATH is restored.
    ~FakeDot() { ::setenv("PATH", old_path.c_str(), 1); }
    std::string args() const {
        std::ifstream in(args_file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A file that doesn't exist reads as an empty string and raises no error.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Tools, GraphWritesTheDotThenTheSvgAndSaysWhenDotFails) {
    std::string dir = lk::test::fresh_temp_dir("graph_out");
    std::string scene = kFixtures + "/tiny_game.json";
    {
        // The braces end this FakeDot, and restore PATH, before the failing one below is made.
        FakeDot dot(dir, 0);
        Outcome r = latchkey({"graph", scene, "--out", dir + "/g.dot"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, dir + "/g.dot, " + dir + "/g.svg\n");
        // This is what the script echoes, so the SVG came from running it, and its path was made
        // by swapping .dot for .svg.
        EXPECT_EQ(text_of(dir + "/g.svg"), "<svg/>\n");
        EXPECT_EQ(text_of(dir + "/g.dot").rfind("digraph progress {", 0), 0u);
    }
    {
        FakeDot dot(dir, 1);
        Outcome r = latchkey({"graph", scene, "--out", dir + "/h.dot"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "latchkey: " + dir + "/h.svg not drawn: dot failed with exit code 1\n");
        // A failed drawing costs only the SVG; the DOT was written first and stays.
        EXPECT_EQ(text_of(dir + "/h.dot").rfind("digraph progress {", 0), 0u);
    }
}

TEST(Tools, GraphOutPathsAreNeverTakenForOptionsNorWrittenOverEachOther) {
    std::string dir = lk::test::fresh_temp_dir("graph_paths");
    std::string scene = kFixtures + "/tiny_game.json";
    FakeDot dot(dir, 0);
    // A relative path that looks like an option reaches dot as a path.
    auto here = std::filesystem::current_path();
    // The working directory is shared by the whole process, so it is changed for one command only
    // and restored before any check. The fixture paths must be absolute to resolve from here.
    std::filesystem::current_path(dir);
    Outcome dash = latchkey({"graph", scene, "--out=-V"});
    std::filesystem::current_path(here);
    EXPECT_EQ(dash.code, 0) << dash.err;
    // Without the leading "./", dot would take -V as its own version option. The name has no
    // extension to replace, so .svg is added to it.
    EXPECT_EQ(dot.args(), "-Tsvg\n-o./-V.svg\n./-V\n");
    EXPECT_EQ(text_of(dir + "/-V").rfind("digraph progress {", 0), 0u);

    std::string copy = dir + "/scene.json";
    std::filesystem::copy_file(scene, copy);
    // Each of these would destroy something: a path ending in .svg would be both the DOT and its
    // drawing, and the copy is the scene being read.
    for (const std::string& out : {dir + "/g.svg", copy, dir + "/scene.svg"}) {
        SCOPED_TRACE(out);
        // Two of the three paths don't exist yet and read as empty, so the comparison after the
        // run covers both a changed file and a newly written one.
        std::string before = text_of(out);
        Outcome r = latchkey({"graph", copy, "--out", out});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("latchkey: --out " + out + ": the DOT goes there and its SVG beside it"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(text_of(out), before);
    }
    EXPECT_EQ(text_of(copy), text_of(scene));
}

TEST(Tools, OutputThatCannotBeWrittenFailsWithTheReason) {
    std::string dir = lk::test::fresh_temp_dir("full_output");
    std::string scene = kFixtures + "/tiny_game.json";
    struct Case {
        std::string args;
        std::string said;
    };
    // Linux's /dev/full accepts being opened and fails each write with "no space left". The first
    // three cases fail on standard output, the last two on a file named by an option.
    const std::vector<Case> cases = {
        {"check \"" + scene + "\"", "latchkey: cannot write the output: No space left on device"},
        {"components", "latchkey: cannot write the output: No space left on device"},
        {"graph \"" + scene + "\"", "latchkey: cannot write the output: No space left on device"},
        {"graph \"" + scene + "\" --out /dev/full",
         "latchkey: cannot write /dev/full: No space left on device"},
        {"--headless --scene \"" + scene + "\" --data-dir \"" + dir + "/data\" --screenshot /dev/full",
         "screenshot /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err_file = dir + "/err.txt";
        // The real binary runs through the shell because standard output must be a real descriptor
        // here; a string stream could not fail this way. Errors go to a file that each case
        // truncates.
        std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" " + c.args + " --content \"" + kFixtures +
                          "\" > /dev/full 2> \"" + err_file + "\"";
        int status = std::system(cmd.c_str());
        // The exit code has meaning only if the process ended normally. A crash of the binary
        // reaches us through the shell as a code above 128, which the next check rejects.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(text_of(err_file).find(c.said), std::string::npos) << text_of(err_file);
    }
}

TEST(Tools, ComponentsListsFieldsWithTypesRangesAndDefaults) {
    Outcome r = latchkey({"components"});
    EXPECT_EQ(r.code, 0);
    // The newlines on both sides match the name only as a whole unindented line, not as part of a
    // field or a longer name.
    auto door = r.out.find("\nDoor_script\n");
    ASSERT_NE(door, std::string::npos) << r.out;
    // The block runs from the class name to the end of its "operations:" line, so a field of
    // another class cannot satisfy the checks below.
    std::string block = r.out.substr(door, r.out.find("\n", r.out.find("operations:", door)) - door);
    EXPECT_NE(block.find("    door_val: integer 0..314, default 0\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    open_eff: boolean, default true\n"), std::string::npos) << block;
    EXPECT_NE(block.find("    show_arr: list of node paths, default []\n"), std::string::npos) << block;
    // Each class is listed once, however often registration has run.
    std::map<std::string, int> listed;
    std::istringstream lines(r.out);
    // Class names are the lines that are neither empty nor indented. The Door_script check above
    // guarantees that there is at least one to count.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ' ') ++listed[line];
    for (auto& [name, times] : listed)
        EXPECT_EQ(times, 1) << name;
    // Records show the defaults of their own fields.
    EXPECT_NE(
        r.out.find(
            "    sounds: list of records, default [], each record:\n        name: text, default \"\"\n"),
        std::string::npos);
}

}  // namespace
