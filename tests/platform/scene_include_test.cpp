// Scenes split into files joined by includes: the tree is the same as one file, and every error
// names the file it is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/registry.h"
#include "platform/render/visuals.h"
#include "platform/scene/loader.h"
#include "support/temp_dir.h"

using namespace lk;
namespace fs = std::filesystem;

namespace {

struct IncludeTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        register_builtin_components();
        dir = test::fresh_temp_dir("include");
    }
    std::string write(const std::string& rel, const std::string& text) {
        fs::path p = fs::path(dir) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.generic_string();
    }
    std::string errors_of(const std::string& main) {
        std::string out;
        for (auto& e : load_scene_file(main).errors)
            out += e.text() + "\n";
        return out;
    }
};

}  // namespace

TEST_F(IncludeTest, IncludedNodesAndListsTakeTheirPlaceAndReferencesCrossFiles) {
    auto main = write("main.json", R"({"root": {"name": "Canvas", "children": [
        {"name": "first"},
        {"include": "rooms/bg.json"},
        {"include": "rooms/pair.json"},
        {"name": "last", "components": [{"type": "Button", "on_click": [{"target": "Bg/inner", "component": "Sprite", "operation": "x"}]}]}
    ]}})");
    write("rooms/bg.json",
          R"({"name": "Bg", "sprite": {"order": 3}, "children": [{"include": "parts/inner.json"}]})");
    write("rooms/parts/inner.json", R"({"name": "inner", "sprite": {}})");
    write("rooms/pair.json", R"([{"name": "a"}, {"name": "b"}])");
    auto r = load_scene_file(main);
    ASSERT_TRUE(r.ok()) << errors_of(main);
    std::string names;
    for (auto& c : r.root->children())
        names += c->name() + " ";
    EXPECT_EQ(names, "first Bg a b last ");
    EXPECT_NE(r.root->find("Bg/inner"), nullptr);

    // The root itself may come from a file.
    auto whole = write("whole.json", R"({"root": {"include": "main.json"}})");
    auto w = load_scene_file(whole);
    ASSERT_TRUE(w.ok()) << errors_of(whole);
    EXPECT_EQ(w.root->children().size(), 5u);
}

TEST_F(IncludeTest, ErrorsNameTheFileTheyAreIn) {
    auto main = write("main.json", R"({"name": "Canvas", "children": [
        {"include": "bad_field.json"},
        {"include": "missing.json"},
        {"include": "../outside.json"},
        {"include": "/etc/passwd"},
        {"include": 3},
        {"include": "a.json", "name": "x"},
        {"include": "broken.json"},
        {"include": "loop_a.json"},
        {"include": "bad_ref.json"}
    ]})");
    write("bad_field.json", R"({"name": "n", "sprite": {"order": 1.5}})");
    write("broken.json", "{\"name\": \"n\",\n \"children\": [}");
    write("loop_a.json", R"({"name": "la", "children": [{"include": "loop_b.json"}]})");
    write("loop_b.json", R"({"name": "lb", "children": [{"include": "loop_a.json"}]})");
    write("a.json", R"({"name": "a"})");
    write(
        "bad_ref.json",
        R"({"name": "r", "components": [{"type": "Button", "on_click": [{"target": "Nowhere", "component": "Sprite", "operation": "x"}]}]})");
    std::string errors = errors_of(main);
    std::string d = fs::path(dir).generic_string() + "/";
    for (const std::string& wanted : {
             d + "bad_field.json: /sprite/order: ",
             d + "main.json: /children/1/include: cannot include \"missing.json\": No such file or directory",
             d + "main.json: /children/2/include: \"../outside.json\" must be a path inside this file's "
                 "folder",
             d + "main.json: /children/3/include: \"/etc/passwd\" must be a path inside",
             d + "main.json: /children/4/include: expected the relative path of a scene file",
             d + "main.json: /children/5/name: an include has no other keys",
             d + "broken.json: malformed JSON at line 2, column",
             d + "loop_b.json: /children/0/include: include cycle: " + d + "main.json -> " + d +
                 "loop_a.json -> " + d + "loop_b.json -> " + d + "loop_a.json",
             d + "bad_ref.json: /components/0/on_click/0/target: no node at \"Nowhere\"",
         })
        EXPECT_NE(errors.find(wanted), std::string::npos) << "missing: " << wanted << "\nin:\n" << errors;

    // A file holding a list cannot stand where one node belongs.
    write("list.json", R"([{"name": "a"}])");
    auto root_list = write("root_list.json", R"({"root": {"include": "list.json"}})");
    EXPECT_NE(errors_of(root_list).find(d + "list.json: this file is included where one node belongs"),
              std::string::npos);
}
