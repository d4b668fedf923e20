/*
 * Checks that scene JSON becomes the right node tree, and that bad input yields located errors and
 * no tree. Probe has reflected fields of many kinds, so a scene can exercise value parsing,
 * ranges, records and references through one class. Loading works in two passes: nodes and plain
 * values first, then references, once the nodes they name exist. Results carry a root, errors and
 * warnings, and the tests look at the errors before using the root. Some scenes come from fixture
 * files and others are written inline, where the file name passed in serves only to label
 * messages.
 */
#include "platform/scene/loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/button.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

using namespace lk;

namespace {

// A component class only a reference field of the base type knows; the scene names the subclass.
class ProbeBase : public Component {};

// Registered under its own name, while ProbeBase is never registered. A Ref<ProbeBase> can
// therefore be satisfied only by finding a component that derives from it.
class ProbeChild : public ProbeBase {
public:
    std::string label;
    static void reflect(Reflector<ProbeChild>& r) { r.field("label", &ProbeChild::label); }
};

// Slot holds a Ref<Probe> and Probe holds a list of Slots, so one of them has to be declared ahead
// of its definition.
class Probe;

// A plain record, not a component: it has no reflect of its own, and its fields are described
// inside Probe::reflect.
struct Slot {
    int id = 0;
    Ref<Node> target;
    std::vector<float> weights;
    Ref<Probe> probe;
};

// One field of every kind the registry knows.
class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 v2;
    Vec3 v3;
    Color tint;
    Ref<Node> target;
    Ref<Sprite> sprite_ref;
    Ref<ProbeBase> base_ref;
    std::vector<bool> bools;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
    std::vector<Ref<Node>> nodes;
    std::vector<Ref<Sprite>> sprites;
    std::vector<Slot> slots;
    // Not reflected, so a scene cannot set it; it counts calls of ping.
    int pings = 0;

    static void reflect(Reflector<Probe>& r) {
        r.field("flag", &Probe::flag);
        // Both ends are allowed: 0 and 9 load, while -1 and 10 are errors.
        r.field("count", &Probe::count).range(0, 9);
        r.field("speed", &Probe::speed);
        r.field("label", &Probe::label);
        r.field("v2", &Probe::v2);
        r.field("v3", &Probe::v3);
        r.field("tint", &Probe::tint);
        r.field("target", &Probe::target);
        r.field("sprite_ref", &Probe::sprite_ref);
        r.field("base_ref", &Probe::base_ref);
        r.field("bools", &Probe::bools);
        // On a list the range applies to the elements, so [1, 315] is an error at ints/1 rather
        // than at the list.
        r.field("ints", &Probe::ints).range(0, 314);
        r.field("floats", &Probe::floats);
        r.field("strings", &Probe::strings);
        r.field("nodes", &Probe::nodes);
        r.field("sprites", &Probe::sprites);
        // Describes the fields of one list element. Errors inside a record are located by list
        // index and field, such as slots/0/idd, and name the owner as LoaderProbe.slots.
        r.records("slots", &Probe::slots, [](Reflector<Slot>& s) {
            s.field("id", &Slot::id);
            s.field("target", &Slot::target);
            s.field("weights", &Slot::weights);
            s.field("probe", &Slot::probe);
        });
        // The name a button's on_click entry uses to reach ping.
        r.op("ping", &Probe::ping);
    }
    void ping() { ++pings; }
};

// An empty name gives the scenes folder itself, which the test of unreadable files uses as a path
// that exists but is no file.
std::string fixture(const std::string& name) {
    return std::string(LATCHKEY_FIXTURES) + "/scenes/" + name;
}

// Binary mode keeps the bytes as they are on disk, so cutting the text at n cuts the file's own
// bytes. A file that cannot be opened gives an empty string, which the caller has to check for.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the order of the errors, one per line. It serves as a failure message and also to compare
// two error lists as a whole.
std::string all_errors(const std::vector<SceneError>& errors) {
    std::string out;
    for (auto& e : errors)
        out += e.text() + "\n";
    return out;
}

// Scenes refer to a class by the name given here, "LoaderProbe", and not by its C++ name. Error
// texts use the registered name too.
struct LoaderTest : ::testing::Test {
    void SetUp() override {
        register_builtin_components();
        Registry::instance().add<Probe>("LoaderProbe");
        Registry::instance().add<ProbeChild>("LoaderProbeChild");
    }
};

}  // namespace

TEST_F(LoaderTest, ErrorTextNamesFilePathAndReason) {
    EXPECT_EQ((SceneError{"a.json", "/nodes/3/components/0/door_val", "too big"}.text()),
              "a.json: /nodes/3/components/0/door_val: too big");
    // With no JSON path its part is left out together with the separator, as for errors that
    // concern the file as a whole.
    EXPECT_EQ((SceneError{"a.json", "", "cannot open the file"}.text()), "a.json: cannot open the file");
}

TEST_F(LoaderTest, NestedSceneBuildsNodesBuiltinsAndEveryFieldKind) {
    auto r = load_scene_file(fixture("nested.json"));
    // ASSERT rather than EXPECT, since the root is dereferenced right after and a failed load has
    // none.
    ASSERT_TRUE(r.ok()) << all_errors(r.errors);
    EXPECT_TRUE(r.warnings.empty());
    Node& root = *r.root;
    EXPECT_EQ(root.name(), "Canvas");
    EXPECT_EQ(root.local_scale(), (Vec3{0.01f, 0.01f, 0.01f}));

    Node* bg1 = root.find("Bg1");
    // Paths start below the root, so the root's own name "Canvas" is not part of them.
    Node* door = root.find("Bg1/door3");
    Node* bg2 = root.find("Bg2");
    Node* picture = root.find("Bg2/picture");
    ASSERT_TRUE(bg1 && door && bg2 && picture);
    EXPECT_EQ(bg1->tag, "room");
    EXPECT_EQ(root.child(0), bg1);  // document order is child order
    EXPECT_EQ(bg1->local_position(), (Vec3{10, -20, 0}));
    EXPECT_TRUE(bg1->active_self());
    // Bg2 is inactive, yet the references further down to it and to nodes and components below it
    // still resolve: hidden nodes are ordinary targets.
    EXPECT_FALSE(bg2->active_self());
    EXPECT_EQ(door->local_position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(door->local_rotation(), (Vec3{0, 90, 45}));
    EXPECT_EQ(door->local_scale(), (Vec3{2, 3, 1}));

    auto* door_sprite = door->get<Sprite>();
    ASSERT_NE(door_sprite, nullptr);
    EXPECT_EQ(door_sprite->image, "art/door.svg");
    EXPECT_EQ(door_sprite->order, 4);
    EXPECT_EQ(door_sprite->color, (Color{1, 0.5f, 0, 0.25f}));
    auto* collider = door->get<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->size(), (Vec2{1.5f, 2}));
    EXPECT_EQ(collider->offset(), (Vec2{0, 0.5f}));
    EXPECT_TRUE(collider->is_trigger());

    // Shorthands attach in the order written.
    ASSERT_EQ(picture->components().size(), 3u);
    EXPECT_EQ(picture->components()[0]->type_name(), "Sprite");
    EXPECT_EQ(picture->components()[1]->type_name(), "TextLabel");
    EXPECT_EQ(picture->components()[2]->type_name(), "Button");
    auto* label = picture->get<TextLabel>();
    EXPECT_EQ(label->text, "Hello");
    EXPECT_EQ(label->font_size, 40);
    EXPECT_EQ(label->align, "left");
    auto* button = picture->get<Button>();
    ASSERT_EQ(button->on_click.size(), 1u);
    EXPECT_EQ(button->on_click[0].target.get(), bg1);  // a reference back up the tree
    EXPECT_EQ(button->on_click[0].operation, "ping");
    EXPECT_EQ(button->on_click[0].argument, "x");

    auto* child = bg2->get<ProbeChild>();
    ASSERT_NE(child, nullptr);
    // The component is disabled on its own account, separately from its node being hidden.
    EXPECT_FALSE(child->enabled());
    EXPECT_EQ(child->label, "child");

    auto* p = bg1->get<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->enabled());
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "first");
    EXPECT_EQ(p->v2, (Vec2{1, 2}));
    EXPECT_EQ(p->v3, (Vec3{3, 4, 5}));
    EXPECT_EQ(p->tint, (Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
    EXPECT_EQ(p->bools, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p->ints, (std::vector<int>{0, 314, 12}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f, 1, -2}));
    EXPECT_EQ(p->strings, (std::vector<std::string>{"a", "b"}));
    // References written before the nodes they name (forward) resolve as well as backward ones.
    EXPECT_EQ(p->target.get(), door);
    EXPECT_EQ(p->sprite_ref.get(), picture->get<Sprite>());
    EXPECT_EQ(p->base_ref.get(), child);  // found through the subclass
    ASSERT_EQ(p->nodes.size(), 4u);
    EXPECT_EQ(p->nodes[0].get(), bg2);
    EXPECT_EQ(p->nodes[1].get(), nullptr);  // null and "" keep their places as "none"
    EXPECT_EQ(p->nodes[2].get(), nullptr);
    EXPECT_EQ(p->nodes[3].get(), door);
    ASSERT_EQ(p->sprites.size(), 2u);
    EXPECT_EQ(p->sprites[0].get(), picture->get<Sprite>());
    EXPECT_EQ(p->sprites[1].get(), door_sprite);
    ASSERT_EQ(p->slots.size(), 2u);
    EXPECT_EQ(p->slots[0].id, 1);
    EXPECT_EQ(p->slots[0].target.get(), picture);
    EXPECT_EQ(p->slots[0].weights, (std::vector<float>{0.25f}));
    EXPECT_EQ(p->slots[0].probe.get(), nullptr);
    EXPECT_EQ(p->slots[1].id, 2);
    // A record may refer back to the very component that holds it.
    EXPECT_EQ(p->slots[1].probe.get(), p);
}

TEST_F(LoaderTest, LoadedSceneRunsInAWorldAndButtonsCallByName) {
    auto r = load_scene_file(fixture("nested.json"));
    ASSERT_TRUE(r.ok()) << all_errors(r.errors);
    HeadlessPlatform platform;
    World world{platform};
    // The tree moves into the world and r.root is empty from here on, so nodes are looked up
    // through world.root().
    world.set_root(std::move(r.root));
    world.frame(0.1f);
    Node* bg2 = world.root().find("Bg2");
    EXPECT_FALSE(bg2->active_in_hierarchy());
    EXPECT_TRUE(world.root().find("Bg1/door3")->active_in_hierarchy());
    // The button sits under the inactive Bg2. click() is called directly instead of through the
    // pointer, so being hidden does not stop it from calling ping on Bg1.
    world.root().find("Bg2/picture")->get<Button>()->click();
    EXPECT_EQ(world.root().find("Bg1")->get<Probe>()->pings, 1);
}

TEST_F(LoaderTest, AButtonCallsTheFirstComponentOfTheNamedClass) {
    auto r = load_scene_text(R"({"name": "r", "children": [
        {"name": "t", "components": [{"type": "LoaderProbe"}, {"type": "LoaderProbe"}]},
        {"name": "b", "button": {"on_click": [{"target": "t", "component": "LoaderProbe", "operation": "ping"}]}}
    ]})",
                             "buttons.json");
    ASSERT_TRUE(r.ok()) << all_errors(r.errors);
    HeadlessPlatform platform;
    World world{platform};
    world.set_root(std::move(r.root));
    world.root().find("b")->get<Button>()->click();
    // Reads the components by position, because get<Probe>() gives a single component and the
    // second one has to be shown untouched. The casts hold since both entries were written as
    // LoaderProbe.
    auto& probes = world.root().find("t")->components();
    EXPECT_EQ(static_cast<Probe&>(*probes[0]).pings, 1);
    EXPECT_EQ(static_cast<Probe&>(*probes[1]).pings, 0);
}

TEST_F(LoaderTest, MalformedInputsGiveLocatedErrors) {
    struct Case {
        const char* what;
        std::string json;
        std::string path;
        std::string reason;  // a part of the reason
    };
    // Left open on purpose: a case appends its own field and then closes the component, the list
    // and the root with "}]}". Child A has no components, so a reference to it finds the node and
    // then fails for want of the component.
    const std::string probe_on_a =
        R"({"name": "r", "children": [{"name": "A"}], "components": [{"type": "LoaderProbe", )";
    // Past the few keys that are compared one by one.
    std::string wide = R"({"children": [{}, {"name": "a")";
    // Also left open, after k0 to k39. A case repeats k3, near the start, or k39, the last key,
    // and then closes the node, the list and the root. These are unknown node keys as well, yet
    // the duplicate must be the first error listed.
    for (int i = 0; i < 40; ++i)
        wide += ", \"k" + std::to_string(i) + "\": 0";
    const std::vector<Case> cases = {
        {"broken JSON", "{\"name\": \"a\",\n  \"children\": [}\n", "", "malformed JSON at line 2, column 16"},
        {"empty text", "", "", "malformed JSON at line 1, column 1"},
        {"trailing text", "{\"name\": \"a\"}\n}", "", "malformed JSON at line 2, column 1"},
        {"number beyond a double", "{\n  \"scale\": 1e999}", "",
         "could not be read at line 2, column 16: number overflow parsing '1e999'"},
        {"not an object", "[1, 2]", "", "a scene must be a JSON object"},
        {"too deep", std::string(300, '['), "", "nesting deeper than 256 levels at line 1, column 257"},
        {"unknown top-level key", R"({"root": {"name": "r"}, "extra": 1})", "/extra",
         "unknown top-level key"},
        {"unknown node key", R"({"name": "r", "colour": "#fff"})", "/colour", "unknown node key \"colour\""},
        {"key needing escape", R"({"name": "r", "a/b~c": 1})", "/a~1b~0c", "unknown node key"},
        {"name with slash", R"({"children": [{"name": "a/b"}]})", "/children/0/name", "may not contain '/'"},
        {"empty name", R"({"name": ""})", "/name", "may not be empty"},
        {"child not an object", R"({"children": [{}, 3]})", "/children/1", "a node must be a JSON object"},
        {"active not a boolean", R"({"active": 1})", "/active", "expected a boolean, got number"},
        {"position too short", R"({"position": [1]})", "/position",
         "expected [x, y] or [x, y, z], got 1 values"},
        {"position element", R"({"position": [1, "2"]})", "/position/1", "expected a number, got string"},
        {"rotation of two", R"({"rotation": [1, 2]})", "/rotation", "expected [x, y, z]"},
        {"key written twice", R"({"components": [{"type": "LoaderProbe", "count": 1, "count": 2}]})",
         "/components/0/count", "duplicate key \"count\""},
        {"name written twice", R"({"children": [{}, {"name": "a", "name": "b"}]})", "/children/1/name",
         "duplicate key \"name\""},
        {"key written twice in a large object", wide + R"(, "k3": 1}]})", "/children/1/k3",
         "duplicate key \"k3\""},
        {"key written twice at the end of a large object", wide + R"(, "k39": 1}]})", "/children/1/k39",
         "duplicate key \"k39\""},
        {"unknown class", R"({"components": [{"type": "Nope"}]})", "/components/0/type",
         "unknown component class \"Nope\""},
        {"missing type", R"({"components": [{"flag": true}]})", "/components/0", "needs a \"type\""},
        {"unknown field",
         R"({"root": {"children": [{"components": [{"type": "LoaderProbe", "door_vl": 1}]}]}})",
         "/root/children/0/components/0/door_vl", "LoaderProbe has no field \"door_vl\""},
        {"shorthand unknown field", R"({"sprite": {"imgae": "x.svg"}})", "/sprite/imgae",
         "Sprite has no field"},
        {"shorthand not an object", R"({"collider": true})", "/collider",
         "expected an object of BoxCollider"},
        {"enabled not a boolean", R"({"components": [{"type": "LoaderProbe", "enabled": "no"}]})",
         "/components/0/enabled", "expected a boolean"},
        {"boolean field given a number", R"({"components": [{"type": "LoaderProbe", "flag": 1}]})",
         "/components/0/flag", "expected a boolean, got number"},
        {"float to integer", R"({"components": [{"type": "LoaderProbe", "count": 2.5}]})",
         "/components/0/count", "expected an integer, got 2.5"},
        {"whole float to integer", R"({"components": [{"type": "LoaderProbe", "count": 3.0}]})",
         "/components/0/count", "expected an integer, got 3.0"},
        {"integer above range", R"({"components": [{"type": "LoaderProbe", "count": 10}]})",
         "/components/0/count", "10 is outside the allowed range 0..9"},
        {"integer below range", R"({"components": [{"type": "LoaderProbe", "count": -1}]})",
         "/components/0/count", "-1 is outside the allowed range 0..9"},
        {"particle flood", R"({"particles": {"max_particles": 2000000000}})", "/particles/max_particles",
         "2000000000 is outside the allowed range 0..100000"},
        {"list element out of range", R"({"components": [{"type": "LoaderProbe", "ints": [1, 315]}]})",
         "/components/0/ints/1", "315 is outside the allowed range 0..314"},
        {"integer beyond 32 bits", R"({"components": [{"type": "LoaderProbe", "ints": [99999999999]}]})",
         "/components/0/ints/0", "does not fit in 32 bits"},
        {"number beyond float", R"({"components": [{"type": "LoaderProbe", "speed": 1e300}]})",
         "/components/0/speed", "is too large"},
        {"text given a number", R"({"components": [{"type": "LoaderProbe", "label": 5}]})",
         "/components/0/label", "expected text"},
        {"fill method it does not have", R"({"components": [{"type": "Image", "fill_method": "nonsense"}]})",
         "/components/0/fill_method",
         "expected one of \"none\", \"horizontal\", \"vertical\", \"radial\", got \"nonsense\""},
        {"alignment it does not have", R"({"text": {"align": "centre"}})", "/text/align",
         "expected one of \"left\", \"center\", \"right\", got \"centre\""},
        {"animated property it does not have",
         R"({"animation": {"clips": [{"name": "c", "tracks": [{"property": "colour"}]}]}})",
         "/animation/clips/0/tracks/0/property",
         "expected one of \"position\", \"scale\", \"rotation\", \"alpha\", \"active\", got \"colour\""},
        {"list given a scalar", R"({"components": [{"type": "LoaderProbe", "strings": "a"}]})",
         "/components/0/strings", "expected a list"},
        {"vector of three for two", R"({"components": [{"type": "LoaderProbe", "v2": [1, 2, 3]}]})",
         "/components/0/v2", "expected [x, y], got 3 values"},
        {"short hex colour", R"({"components": [{"type": "LoaderProbe", "tint": "#fff"}]})",
         "/components/0/tint", "expected a colour \"#rrggbb\""},
        {"non-hex colour", R"({"components": [{"type": "LoaderProbe", "tint": "#gg0000"}]})",
         "/components/0/tint", "expected a colour"},
        {"colour channel above 1", R"({"components": [{"type": "LoaderProbe", "tint": [1, 2, 0]}]})",
         "/components/0/tint/1", "from 0 to 1, got 2"},
        {"reference given a number", R"({"components": [{"type": "LoaderProbe", "target": 5}]})",
         "/components/0/target", "expected a node path"},
        {"missing node", probe_on_a + R"("target": "Nowhere"}]})", "/components/0/target",
         "no node at \"Nowhere\": the root has no child \"Nowhere\""},
        {"missing deeper node", probe_on_a + R"("nodes": ["A", "A/x"]}]})", "/components/0/nodes/1",
         "\"A\" has no child \"x\""},
        {"node without the component", probe_on_a + R"("sprite_ref": "A"}]})", "/components/0/sprite_ref",
         "the node \"A\" has no Sprite component"},
        {"root without the component", probe_on_a + R"("sprite_ref": "/"}]})", "/components/0/sprite_ref",
         "the root has no Sprite component"},
        {"list element without the component", probe_on_a + R"("sprites": [null, "A"]}]})",
         "/components/0/sprites/1", "has no Sprite component"},
        {"records not a list", R"({"components": [{"type": "LoaderProbe", "slots": {"id": 1}}]})",
         "/components/0/slots", "expected a list of records"},
        {"record not an object", R"({"components": [{"type": "LoaderProbe", "slots": [{}, 2]}]})",
         "/components/0/slots/1", "a record must be a JSON object"},
        {"record unknown field", R"({"components": [{"type": "LoaderProbe", "slots": [{"idd": 1}]}]})",
         "/components/0/slots/0/idd", "LoaderProbe.slots has no field \"idd\""},
        {"record reference to a missing node",
         R"({"components": [{"type": "LoaderProbe", "slots": [{"target": "Z"}]}]})",
         "/components/0/slots/0/target", "no node at \"Z\""},
        {"record component reference", probe_on_a + R"("slots": [{"probe": "A"}]}]})",
         "/components/0/slots/0/probe", "the node \"A\" has no LoaderProbe component"},
    };
    // Numbers fail at different stages. 1e999 does not fit a double and fails while the text is
    // parsed, with a line and column; 1e300 parses but does not fit a float, so it fails at its
    // field with a path. For integers 3.0 is refused as much as 2.5, because the form written
    // counts and not just the value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = load_scene_text(c.json, "case.json");
        EXPECT_EQ(r.root, nullptr);
        ASSERT_FALSE(r.errors.empty());
        // Only the first error is compared, so a case may produce more; the ASSERT before it makes
        // sure there is one to read.
        const SceneError& e = r.errors.front();
        EXPECT_EQ(e.file, "case.json");
        EXPECT_EQ(e.json_path, c.path) << e.text();
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.text();
    }
}

TEST_F(LoaderTest, CheckListsEveryErrorInDocumentOrder) {
    auto errors = check_scene_file(fixture("several_errors.json"));
    std::vector<std::string> paths;
    for (auto& e : errors) {
        EXPECT_EQ(e.file, fixture("several_errors.json"));
        // Paths are gathered in the order reported. The bad target in child 1 comes after the
        // sprite error in child 2, because references are checked only when the first pass is
        // over.
        paths.push_back(e.json_path);
    }
    // Field errors come in the first pass, reference errors after every node exists.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "/children/0/colour",
                         "/children/1/components/0/count",
                         "/children/1/components/0/ints/1",
                         "/children/1/components/1/type",
                         "/children/2/sprite/order",
                         "/children/1/components/0/target",
                     }))
        << all_errors(errors);
    // Loading the same file gives the same errors and no tree.
    auto r = load_scene_file(fixture("several_errors.json"));
    EXPECT_EQ(r.root, nullptr);
    // Comparing the joined texts covers number, order, paths and reasons at once, so checking a
    // file and loading it cannot drift apart.
    EXPECT_EQ(all_errors(r.errors), all_errors(errors));
}

TEST_F(LoaderTest, UnreadableFilesAreErrors) {
    // A missing file and a folder must give different reasons. Neither has a JSON path, so the
    // text is just the file and the reason.
    const std::pair<std::string, std::string> cases[] = {
        {fixture("no_such_scene.json"), "cannot read the file: No such file or directory"},
        {fixture(""), "cannot read the file: it is a folder"},
    };
    for (auto& [path, reason] : cases) {
        auto r = load_scene_file(path);
        EXPECT_EQ(r.root, nullptr);
        ASSERT_EQ(r.errors.size(), 1u) << path;
        EXPECT_EQ(r.errors[0].text(), path + ": " + reason);
    }
}

TEST_F(LoaderTest, DeepNestingLoadsUpToTheLimitAndIsRejectedBeyondIt) {
    // Each node level is two JSON levels: the node object and its children list.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += R"({"name": "n", "children": [)";
        s += R"({"name": "leaf"})";
        for (int i = 0; i < levels; ++i)
            s += "]}";
        return s;
    };
    // With a limit of 256 this is 127 wrapping levels. They take 254 JSON levels and the leaf
    // object one more, 255 in all; one further wrapping level would make 257 and be refused.
    const int levels = kSceneMaxDepth / 2 - 1;
    auto deep_ok = load_scene_text(nested(levels), "deep.json");
    ASSERT_TRUE(deep_ok.ok()) << all_errors(deep_ok.errors);
    std::string path;
    // Starts at 1 because find() begins below the root: 127 nodes named "n" give 126 steps before
    // the leaf.
    for (int i = 1; i < levels; ++i)
        path += "n/";  // the outermost "n" is the root
    EXPECT_NE(deep_ok.root->find(path + "leaf"), nullptr);

    // Some 200,000 JSON levels, far more than recursion could be expected to survive on an
    // ordinary stack, so the depth has to be refused while reading and not after a tree is built.
    // A single error is expected, not one per level.
    auto too_deep = load_scene_text(nested(100000), "deep.json");
    EXPECT_EQ(too_deep.root, nullptr);
    ASSERT_EQ(too_deep.errors.size(), 1u);
    EXPECT_NE(too_deep.errors[0].reason.find("nesting deeper than"), std::string::npos);
}

TEST_F(LoaderTest, EveryTruncationOfAValidSceneFailsCleanly) {
    const std::string text = read_text(fixture("nested.json"));
    ASSERT_FALSE(text.empty());
    // n is the length of the prefix, starting with the empty text. The loop stops early once
    // nothing but spaces and newlines would be cut off, since such a prefix still holds the whole
    // document and rightly loads.
    for (std::size_t n = 0; n + 1 < text.size(); ++n) {
        // Cutting anywhere before the final closing brace must fail.
        if (text.find_first_not_of(" \n", n) == std::string::npos) break;
        auto r = load_scene_text(text.substr(0, n), "cut.json");
        // Stops at the first prefix that loads and prints its length, which is enough to reproduce
        // it.
        ASSERT_EQ(r.root, nullptr) << "prefix of " << n << " bytes loaded";
        ASSERT_FALSE(r.errors.empty());
    }
}

TEST_F(LoaderTest, DuplicateSiblingNamesLoadAndAReferenceThroughThemWarns) {
    auto sink = std::make_shared<RecordingLogSink>();
    // Warnings are expected both in the result and in the log, so a recorder is installed for the
    // time of the load.
    log::set_sink(sink);
    auto r = load_scene_text(R"({"name": "r", "children": [
        {"name": "A", "tag": "first"}, {"name": "A", "tag": "second"},
        {"name": "B", "components": [{"type": "LoaderProbe", "target": "A", "nodes": ["B"]}]}]})",
                             "dup.json");
    // Taken out before the first ASSERT, which could leave the test early with the recorder still
    // in place.
    log::set_sink(nullptr);
    ASSERT_TRUE(r.ok()) << all_errors(r.errors);
    EXPECT_EQ(r.root->child_count(), 3);
    // Both children named A stay in the tree; the reference goes to the earlier one.
    EXPECT_EQ(r.root->find("B")->get<Probe>()->target->tag, "first");
    // One warning in all: the repeated name alone causes none, and neither does the reference to
    // "B", which is unique. Just the ambiguous target is reported, at the place where it is
    // written.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].json_path, "/children/2/components/0/target");
    EXPECT_TRUE(sink->contains(LogLevel::warning, r.warnings[0].text()));
}

TEST_F(LoaderTest, AcceptedValueFormsAndDefaults) {
    auto r = load_scene_text(R"({"root": {"scale": 2, "rotation": 30, "components": [
        {"type": "LoaderProbe", "tint": "#336699", "v3": [1, 2], "speed": 3, "target": "/", "nodes": [null], "sprite_ref": ""}]}})",
                             "forms.json");
    ASSERT_TRUE(r.ok()) << all_errors(r.errors);
    // The scene gives no name, so the node gets the default one, although an empty name written
    // out is an error.
    EXPECT_EQ(r.root->name(), "Node");
    // A single number for scale applies to all three axes.
    EXPECT_EQ(r.root->local_scale(), (Vec3{2, 2, 2}));
    // A single number for rotation is the turn about z; a list must have three values, as the
    // malformed cases show.
    EXPECT_EQ(r.root->local_rotation(), (Vec3{0, 0, 30}));
    auto* p = r.root->get<Probe>();
    ASSERT_NE(p, nullptr);
    // Six hex digits leave alpha at 1. Each pair is divided by 255, so 33 is 51 / 255, or 0.2.
    EXPECT_EQ(p->tint, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
    // A two-value position for a Vec3 leaves z at 0, whereas three values for a Vec2 are an error.
    EXPECT_EQ(p->v3, (Vec3{1, 2, 0}));
    // A whole number is accepted for a float field, though the reverse, 3.0 for an integer, is
    // not.
    EXPECT_EQ(p->speed, 3.0f);
    EXPECT_EQ(p->target.get(), r.root.get());  // "/" names the root itself
    ASSERT_EQ(p->nodes.size(), 1u);
    EXPECT_EQ(p->nodes[0].get(), nullptr);
    // An empty string means no reference, as null does, and is not looked up as a path.
    EXPECT_EQ(p->sprite_ref.get(), nullptr);
    EXPECT_EQ(p->count, 0);  // fields not written keep the class's defaults
}

TEST_F(LoaderTest, AFloodOfErrorsIsCutShortWithANote) {
    std::string json = R"({"name": "r")";
    // Each key is unknown and different, so it gives exactly one error, 50 more than are listed.
    for (std::size_t i = 0; i < kSceneMaxErrors + 50; ++i)
        json += ", \"bad" + std::to_string(i) + "\": 0";
    json += "}";
    auto r = load_scene_text(json, "flood.json");
    EXPECT_EQ(r.root, nullptr);
    // The listed errors plus one closing note. If the limit were 100 there would be 101 entries,
    // the last real one for bad99, which shows that the earliest errors are the ones kept.
    ASSERT_EQ(r.errors.size(), kSceneMaxErrors + 1);
    EXPECT_EQ(r.errors[kSceneMaxErrors - 1].json_path, "/bad" + std::to_string(kSceneMaxErrors - 1));
    EXPECT_EQ(r.errors.back().reason, "too many errors; the rest are not listed");
}
