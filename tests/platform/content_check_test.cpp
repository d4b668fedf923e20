/*
 * Runs small scene texts through the content check and compares the errors with the file name,
 * JSON path and message each fault should carry. A component made for these tests has a rule of
 * its own, which judges one component at a time and also gathers it into a record shared with two
 * scene passes; the verify pass then compares the gathered components with each other. Rules and
 * passes are registered by name outside the fixture, so setup adds them again before each test.
 * The last tests turn to pictures and sounds and use files in a temporary content folder.
 */
#include "platform/scene/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/registry.h"
#include "platform/render/visuals.h"
#include "support/temp_dir.h"

using namespace lk;

namespace {

class Lever : public Component {
public:
    int notch = 0;
    std::string label;
    // The names given here are the keys a scene file uses and the last part of the JSON path in an
    // error about that field.
    static void reflect(Reflector<Lever>& r) {
        r.field("notch", &Lever::notch);
        r.field("label", &Lever::label);
    }
};

// What the levers of one scene offer, gathered by a collect pass and judged by a verify pass.
struct Notches {
    // Points at components the scene owns, so the entries are good only while the checked scene is
    // alive.
    std::vector<const Lever*> levers;
    bool collected = false;
};

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_builtin_components();
        auto& r = Registry::instance();
        r.add<Lever>("Lever");
        // Runs once for each lever. A lever out of range is still gathered, so it also takes part
        // in the comparison for duplicates.
        r.add_content_rule<Lever>("notch in range", [](const Lever& l, ContentCheck& check) {
            if (l.notch > 3)
                check.error(l, "notch", "lever notch " + std::to_string(l.notch) + " is past the last");
            check.shared<Notches>().levers.push_back(&l);
        });
        add_scene_check("test: notches collected", CheckPhase::collect,
                        [](ContentCheck& check) { check.shared<Notches>().collected = true; });
        add_scene_check("test: one lever per notch", CheckPhase::verify, [](ContentCheck& check) {
            auto& n = check.shared<Notches>();
            // Runs after the collect pass although it was added second.
            if (!n.collected) check.error(check.root(), "verify ran before collect");
            // Compares each lever with the ones before it, so a clash is reported on the later of
            // the two and a pair is not reported twice. Three levers on one notch would give three
            // errors, one for the second and two for the third.
            for (std::size_t i = 0; i < n.levers.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (n.levers[i]->notch == n.levers[j]->notch)
                        check.error(*n.levers[i], "",
                                    "a second lever on notch " + std::to_string(n.levers[i]->notch));
        });
    }
    void TearDown() override {
        // Later tests in this program load scenes without levers; leave no pass that fails them.
        add_scene_check("test: notches collected", CheckPhase::collect, [](ContentCheck&) {});
        add_scene_check("test: one lever per notch", CheckPhase::verify, [](ContentCheck&) {});
    }
};

// Flattens each error to one line of file, path and message, so that a whole result can be
// compared, order included.
std::vector<std::string> texts(const std::vector<SceneError>& errors) {
    std::vector<std::string> out;
    for (auto& e : errors)
        out.push_back(e.text());
    return out;
}

TEST_F(ContentCheckTest, RulesAndPassesReportTheFileAndJsonPathOfTheFault) {
    const char* scene = R"({"root": {"name": "R", "children": [
        {"name": "a", "components": [{"type": "Lever", "notch": 2}]},
        {"name": "b", "components": [{"type": "Lever", "notch": 9}, {"type": "Lever", "notch": 2}]}
    ]}})";
    // Notch 9 breaks the rule's limit of 3, and its path ends in the field name. The third lever
    // shares notch 2 with the first; that error names no field, so its path stops at the
    // component.
    EXPECT_EQ(texts(check_scene_content_text(scene, "levers.json", "")),
              (std::vector<std::string>{
                  "levers.json: /root/children/1/components/0/notch: lever notch 9 is past the last",
                  "levers.json: /root/children/1/components/1: a second lever on notch 2",
              }));
}

TEST_F(ContentCheckTest, AddingARuleTwiceUnderOneNameKeepsOne) {
    // Notch 4 breaks the limit of 3 set up by the fixture but not the limit of 5 given here, so an
    // empty result proves that the new rule replaced the old one.
    Registry::instance().add_content_rule<Lever>("notch in range", [](const Lever& l, ContentCheck& check) {
        if (l.notch > 5) check.error(l, "notch", "too far");
    });
    auto errors = check_scene_content_text(R"({"name": "R", "components": [{"type": "Lever", "notch": 4}]})",
                                           "one.json", "");
    // Taking the first text is fine here, since the message is built only when the check fails and
    // there is at least one error.
    EXPECT_TRUE(errors.empty()) << texts(errors).front();
}

TEST_F(ContentCheckTest, ASceneTheLoaderRejectsReportsOnlyTheLoadersErrors) {
    // A fraction does not fit the integer field, so loading fails. The path has no "/root" in
    // front because this text starts with the node itself.
    auto errors = check_scene_content_text(
        R"({"name": "R", "components": [{"type": "Lever", "notch": 1.5}]})", "bad.json", "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].json_path, "/components/0/notch");
}

TEST_F(ContentCheckTest, ImagesAndSoundsMustExistInTheContentFolder) {
    std::string content = test::fresh_temp_dir("content_check");
    std::filesystem::create_directories(content + "/art");
    std::ofstream(content + "/art/here.svg") << "<svg width='4' height='4'/>";
    // Four references, two faults: the picture that exists passes, and the capture name is not
    // looked up as a file, so only the two missing files are reported.
    const char* scene = R"({"name": "R", "children": [
        {"name": "a", "sprite": {"image": "art/here.svg"}},
        {"name": "b", "sprite": {"image": "art/gone.svg"}},
        {"name": "c", "sprite": {"image": "@capture/1"}},
        {"name": "d", "audio": {"clip": "sounds/gone.wav"}}
    ]})";
    EXPECT_EQ(texts(check_scene_content_text(scene, "s.json", content)),
              (std::vector<std::string>{
                  "s.json: /children/1/sprite/image: no file \"art/gone.svg\" in the content folder",
                  "s.json: /children/3/audio/clip: no file \"sounds/gone.wav\" in the content folder",
              }));
}

TEST_F(ContentCheckTest, PicturesTheRendererWouldRefuseAreNamedByTheirHeader) {
    std::string content = test::fresh_temp_dir("content_pictures");
    std::filesystem::create_directories(content + "/art");
    // Binary mode keeps the bytes as given; a line-end conversion could otherwise damage the
    // picture header.
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(content + "/art/" + name, std::ios::binary) << bytes;
    };
    // The length is passed explicitly because the bytes contain NULs, at which a string made from
    // the bare literal would end. The file is a header without any pixel data, so its size can
    // come from nowhere else.
    put("claims.png",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29));
    put("unsized.svg", "<svg><rect width='9' height='9'/></svg>");
    put("anim.gif", "GIF89a\x01\0\x01\0");
    // Used twice below. At its own size, 8000 x 100 pixels become 80 x 1 units, which is 100
    // pixels to a unit and over the limit of 40.96. Node "e" sets a size of 16 x 0.2 units, which
    // fits, so the same file passes there.
    put("wide.svg", "<svg width='8000' height='100'/>");
    const char* scene = R"({"name": "R", "children": [
        {"name": "a", "sprite": {"image": "art/claims.png", "size": [10, 10]}},
        {"name": "b", "sprite": {"image": "art/unsized.svg", "size": [10, 10]}},
        {"name": "c", "image": {"image": "art/anim.gif"}},
        {"name": "d", "sprite": {"image": "art/wide.svg"}},
        {"name": "e", "sprite": {"image": "art/wide.svg", "size": [16, 0.2]}}
    ]})";
    // The explicit sizes on the first two nodes do not excuse their pictures: the header is judged
    // whatever size the scene asks for.
    EXPECT_EQ(texts(check_scene_content_text(scene, "s.json", content)),
              (std::vector<std::string>{
                  "s.json: /children/0/sprite/image: \"art/claims.png\": too large: 30000x30000 pixels, more "
                  "than 4096 on a side",
                  "s.json: /children/1/sprite/image: \"art/unsized.svg\": no size in its header",
                  "s.json: /children/2/image/image: \"art/anim.gif\": not a picture (PNG, JPEG or SVG)",
                  "s.json: /children/3/sprite/image: at its picture's own size, drawn 80 x 1 units (its size "
                  "times its nodes' scales); at most 40.96 a side can be drawn",
              }));
}

}  // namespace
