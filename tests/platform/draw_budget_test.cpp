// What a scene asks to have drawn is held to what the renderer draws, at load and so in `check`.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/visuals.h"
#include "platform/scene/loader.h"

namespace lk {
namespace {

// The scenes below use the sprite, image and text keys, so the built-in component classes are
// registered before the test body loads anything.
struct DrawBudget : ::testing::Test {
    void SetUp() override { register_builtin_components(); }
};

// The child is pasted in as raw JSON, so it must be one complete node object. It lands at
// /root/children/0, the prefix of the error paths expected below.
std::string scene(float root_scale, const std::string& child) {
    return R"({"root": {"name": "Root", "scale": )" + std::to_string(root_scale) + R"(, "children": [)" +
           child + "]}}";
}

TEST_F(DrawBudget, VisualsPastWhatCanBeDrawnAreErrorsAtTheirValue) {
    struct Case {
        std::string name, json;
        std::string path;    // "" : loads
        std::string reason;  // part of it
    };
    const std::string long_text(5000, 'x');
    for (
        const Case& c : {
            // Scales multiply down the tree: 1600 x 720 at 0.01 is drawn 16 x 7.2 units, and a
            // further 2.5 gives 40 x 18, still under 40.96 a side. A scale of 25 instead gives 400
            // x 180 and is refused. One side over is enough, as in the 1 x 90 text box.
            Case{"a background at the shipped scale",
                 scene(0.01f, R"({"name": "Bg", "sprite": {"size": [1600, 720]}})"), "", ""},
            Case{"a zoomed background",
                 scene(0.01f, R"({"name": "Bg", "scale": 2.5, "sprite": {"size": [1600, 720]}})"), "", ""},
            Case{"a sprite of size 400 at root scale 1",
                 scene(1, R"({"name": "Big", "sprite": {"size": [400, 400]}})"),
                 "/root/children/0/sprite/size", "drawn 400 x 400 units"},
            Case{
                "node scale 25 at the shipped scale",
                scene(
                    0.01f,
                    R"({"name": "P", "scale": 25, "children": [{"name": "Bg", "sprite": {"size": [1600, 720]}}]})"),
                "/root/children/0/children/0/sprite/size", "drawn 400 x 180 units"},
            Case{"an image past the budget", scene(1, R"({"name": "I", "image": {"size": [50, 1]}})"),
                 "/root/children/0/image/size", "at most 40.96 a side"},
            Case{"a text box past the budget",
                 scene(0.01f, R"({"name": "T", "text": {"text": "a", "size": [100, 9000]}})"),
                 "/root/children/0/text/size", "drawn 1 x 90 units"},
            Case{"a font past the budget",
                 scene(0.01f, R"({"name": "T", "text": {"text": "a", "font_size": 600}})"),
                 "/root/children/0/text/font_size", "at most 512 are drawn"},
            Case{"a long text", scene(0.01f, R"({"name": "T", "text": {"text": ")" + long_text + R"("}})"),
                 "/root/children/0/text/text", "a text of 5000 bytes; at most 4096"},
        }) {
        SCOPED_TRACE(c.name);
        SceneLoadResult r = load_scene_text(c.json, "scene.json");
        if (c.path.empty()) {
            EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].text());
            continue;
        }
        EXPECT_FALSE(r.root) << "a scene that cannot be drawn does not load";
        // Exactly one error is expected, so an oversized value may not be reported twice. ASSERT
        // also guards the indexing below; its failure ends the whole test, not just this case.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].json_path, c.path);
        EXPECT_NE(r.errors[0].reason.find(c.reason), std::string::npos) << r.errors[0].reason;
    }
}

}  // namespace
}  // namespace lk
