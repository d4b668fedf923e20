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
        // A new folder for each test, so files written by another test cannot be picked up by an
        // include.
        dir = test::fresh_temp_dir("include");
    }
    // Creates the folders in between and replaces a file that is already there. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before a load.
    // Binary mode keeps newlines as written, and the returned path has forward slashes like the
    // expected messages.
    std::string write(const std::string& rel, const std::string& text) {
        fs::path p = fs::path(dir) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.generic_string();
    }
    // Loads the scene anew and puts one error on each line, so a test can search them all at once
    // or print them when a load fails.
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
    // "parts/inner.json" is looked up from the folder of this file, rooms/, and not from the
    // folder of main.json. The button in main.json refers to "Bg/inner", which exists only after
    // both includes are in place.
    write("rooms/bg.json",
          R"({"name": "Bg", "sprite": {"order": 3}, "children": [{"include": "parts/inner.json"}]})");
    write("rooms/parts/inner.json", R"({"name": "inner", "sprite": {}})");
    // A list adds its nodes one by one where the include stood, so four entries in main.json
    // become five children.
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
    // main.json wraps its node in a "root" key and can still be included as the root of another
    // scene.
    auto w = load_scene_file(whole);
    ASSERT_TRUE(w.ok()) << errors_of(whole);
    EXPECT_EQ(w.root->children().size(), 5u);
}

TEST_F(IncludeTest, ErrorsNameTheFileTheyAreIn) {
    // The position of an entry here is the number in its expected message: "../outside.json" is
    // third, so its error is at /children/2/include.
    auto main = write("main.json", R"({"name": "Canvas", "children": [
        {"include": "bad_field.json"},
        {"include": "missing.json"},
        {"include": "../outside.json"},
        {"include": "/etc/passwd"},
        {"include": 3},
        {"include": "a.json", "name": "x"},
        {"include": "broken.json"},
        {"include": "loop_a.json"},
        {"include": "bad_ref.json"},
        {"include": "a.json\u0000.txt"}
    ]})");
    write("bad_field.json", R"({"name": "n", "sprite": {"order": 1.5}})");
    write("broken.json", "{\"name\": \"n\",\n \"children\": [}");
    write("loop_a.json", R"({"name": "la", "children": [{"include": "loop_b.json"}]})");
    write("loop_b.json", R"({"name": "lb", "children": [{"include": "loop_a.json"}]})");
    write("a.json", R"({"name": "a"})");
    write(
        "bad_ref.json",
        R"({"name": "r", "components": [{"type": "Button", "on_click": [{"target": "Nowhere", "component": "Sprite", "operation": "x"}]}]})");
    // All the errors come from one load, so a bad include must not stop the loader from going on
    // to its siblings.
    std::string errors = errors_of(main);
    std::string d = fs::path(dir).generic_string() + "/";
    // Places are counted from the top of the file that holds the error: the bad field is at
    // /sprite/order, not below /children/0. The cycle is reported in loop_b.json, the file that
    // closes it, with the whole chain from main.json. Some entries are only the start of a
    // message, as the search is for a part of the text.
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
             d + "main.json: /children/9/include: \"a.json\\u0000.txt\" holds a NUL character",
         })
        EXPECT_NE(errors.find(wanted), std::string::npos) << "missing: " << wanted << "\nin:\n" << errors;

    // A file holding a list cannot stand where one node belongs.
    write("list.json", R"([{"name": "a"}])");
    auto root_list = write("root_list.json", R"({"root": {"include": "list.json"}})");
    EXPECT_NE(errors_of(root_list).find(d + "list.json: this file is included where one node belongs"),
              std::string::npos);
}

TEST_F(IncludeTest, LinksAreFollowedBeforeTheFolderRuleIsApplied) {
    // A relative link is resolved from the folder the link is in, so "../outside/secret.json"
    // inside scene/ leads to the outside folder next to it.
    write("outside/secret.json", R"({"name": "secret"})");
    write("scene/parts_real/a.json", R"({"name": "a"})");
    fs::create_symlink("../outside/secret.json", fs::path(dir) / "scene/link_out.json");
    fs::create_symlink("/etc", fs::path(dir) / "scene/linked_etc");
    fs::create_symlink(fs::path(dir) / "outside", fs::path(dir) / "scene/linked_out");
    fs::create_symlink("parts_real/a.json", fs::path(dir) / "scene/link_in.json");
    fs::create_symlink("parts_real", fs::path(dir) / "scene/linked_parts");
    auto main = write("scene/main.json", R"({"name": "Canvas", "children": [
        {"include": "link_out.json"},
        {"include": "linked_etc/passwd"},
        {"include": "linked_out/secret.json"},
        {"include": "link_in.json"},
        {"include": "linked_parts/a.json"}
    ]})");
    auto r = load_scene_file(main);
    std::string d = fs::path(dir).generic_string() + "/";
    // The messages name the including file by the path it was loaded with, but folders and link
    // targets by their real path. The two differ when the temporary folder is itself reached
    // through a link.
    std::string real = fs::canonical(dir).generic_string() + "/";
    std::vector<std::string> wanted = {
        d + "scene/main.json: /children/0/include: \"link_out.json\" leads out of the scene's folder " +
            real + "scene (to " + real + "outside/secret.json)",
        d + "scene/main.json: /children/1/include: \"linked_etc/passwd\" leads out of the scene's folder " +
            real + "scene (to /etc/passwd)",
        d +
            "scene/main.json: /children/2/include: \"linked_out/secret.json\" leads out of the scene's "
            "folder " +
            real + "scene (to " + real + "outside/secret.json)",
    };
    std::vector<std::string> got;
    for (auto& e : r.errors)
        got.push_back(e.text());
    // The whole list is compared, so this also shows that the two links staying inside the folder
    // raised no error.
    EXPECT_EQ(got, wanted);

    // Links that stay inside are followed like any path.
    write("scene/main.json", R"({"name": "Canvas", "children": [
        {"include": "link_in.json"}, {"include": "linked_parts/a.json"}]})");
    auto ok = load_scene_file(main);
    ASSERT_TRUE(ok.ok()) << errors_of(main);
    EXPECT_EQ(ok.root->children().size(), 2u);
}

TEST_F(IncludeTest, IncludesThatMultiplyAreRefusedByTheirCountLongBeforeTheirSize) {
    // Each file includes the next four times: 4^15 includes for a few kilobytes of text.
    for (int i = 0; i < 16; ++i) {
        // The last file, f15.json, gets no includes, so the f16.json named in its pass is never
        // asked for and the chain ends.
        std::string next = "f" + std::to_string(i + 1) + ".json";
        std::string text = R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
        for (int k = 0; k < 4 && i < 15; ++k)
            text += std::string(k ? ", " : "") + R"({"include": ")" + next + R"("})";
        write("f" + std::to_string(i) + ".json", text + "]}");
    }
    auto r = load_scene_file(fs::path(dir).generic_string() + "/f0.json");
    ASSERT_FALSE(r.errors.empty());
    // Built from the loader's own constant, so the test holds when the limit changes.
    std::string limit = "the scene holds more than " + std::to_string(kSceneMaxIncludes) + " includes";
    int said = 0;
    for (auto& e : r.errors)
        said += e.reason.find(limit) != std::string::npos;
    // Going over the limit must be said once for the scene, not again for each include that is
    // refused after it.
    EXPECT_EQ(said, 1) << r.errors.front().text();
}
