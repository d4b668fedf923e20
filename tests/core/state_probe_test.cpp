// The replay probe reads Global's class-wide state through the groups' member tables, and the scene's
// Global through its registration.
#include "core/state_probe.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "core/member_kinds.h"
#include "core_fixture.h"
#include "platform/core/probes.h"
#include "platform/core/registry.h"

using namespace core_test;

namespace {

// Gives a member another value of its type; `node` is a node a reference may point at.
template <class T>
void change(T& m, lk::Node& node) {
    // Each member type compiles only its own branch, so statements that fit one kind of member
    // need not compile for another. The order matters for types that would match two tests, since
    // the first match wins.
    if constexpr (std::is_same_v<T, bool>) {
        m = !m;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        m += 7;
    } else if constexpr (std::is_same_v<T, float>) {
        m += 1.5f;
    } else if constexpr (std::is_same_v<T, std::string>) {
        m += "x";
    } else if constexpr (std::is_same_v<T, lk::Vec2> || std::is_same_v<T, lk::Vec3>) {
        m.x += 1;
    } else if constexpr (std::is_same_v<T, lk::Ref<lk::Node>>) {
        // A null reference takes the node and a set one becomes null, so the value differs
        // whichever way it started.
        m = m ? nullptr : &node;
    } else if constexpr (member_kind::flags<T>) {
        // Only entry 0 is flipped, because that is the entry probe_name asks for.
        m.set(0, !m[0]);
    } else if constexpr (std::is_same_v<T, IntArrayList>) {
        m.add(9);
    } else if constexpr (member_kind::optional<T>) {
        if (m)
            m.reset();
        else
            m.emplace();
    } else if constexpr (member_kind::vector<T>) {
        // The new element is changed as well as appended: a vector holding one empty string could
        // read the same as an empty vector, while one holding "x" cannot.
        change(m.emplace_back(), node);
    } else if constexpr (member_kind::array<T>) {
        change(m[0], node);
    } else {
        // The condition depends on T, so it fails only when a member of an unlisted type is passed
        // in, and then at compile time.
        static_assert(!sizeof(T), "no change for this member type");
    }
}

// Holds a world built over the fixture's scene and asks it for fields by name, the way a replay's
// expect line does.
struct StateProbe : CoreFixture {
    // A scene with Global on its root, not started, so every member keeps its initial value.
    void SetUp() override {
        make_root().add_child("Probe");
        world = std::make_unique<lk::World>(*platform, settings);
        // The world owns the tree from here on, so node() looks the child up through the world's
        // root.
        world->set_root(std::move(root_owner));
    }
    // An empty optional means the name was not answered, which differs from an answer of empty
    // text.
    std::optional<std::string> probe(const std::string& field) { return lk::resolve_expect(*world, field); }
    // Valid only while the tree from SetUp is the root, as the result of find is dereferenced
    // unchecked.
    lk::Node& node() { return *world->root().find("Probe"); }
};

// A flag array answers by index only.
template <class M>
std::string probe_name(std::string_view name) {
    // For example, obj_arr is asked for as "obj_arr[0]", while inv_arr keeps its plain name.
    return std::string(name) + (member_kind::flags<M> ? "[0]" : "");
}

TEST_F(StateProbe, EveryMemberOfEveryGroupAnswersWithItsLiveValue) {
    // The members arrive by reference, so change() writes to the live state and the second probe
    // has to see it. A failed ASSERT leaves only the lambda, and the walk goes on with the next
    // member.
    GlobalState::for_each_member(Global::state_, [&](std::string_view name, auto& m) {
        using M = std::remove_cvref_t<decltype(m)>;
        std::string field = probe_name<M>(name);
        auto before = probe(field);
        ASSERT_TRUE(before.has_value()) << field;
        change(m, node());
        auto after = probe(field);
        ASSERT_TRUE(after.has_value()) << field;
        EXPECT_NE(*before, *after) << field << " did not follow its member";
    });
}

TEST_F(StateProbe, EveryNameIsReachable) {
    // A name listed twice, or one that hides a scene field of Global, would never be answered.
    std::set<std::string> names;
    GlobalState::for_each_member(Global::state_, [&](std::string_view name, const auto&) {
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(std::string(name)).second) << name << " is listed twice";
    });
    const lk::TypeInfo* type = lk::Registry::instance().find(typeid(Global));
    ASSERT_NE(type, nullptr);
    for (const auto& f : type->fields)
        EXPECT_EQ(names.count(f.name), 0u) << f.name << " is both a class-wide member and a scene field";
}

TEST_F(StateProbe, AnswersReadTheGameNamesOfTheState) {
    // Initial values as replays see them, then values written through the game's own names.
    struct Case {
        std::string field, want;
    };
    // The answer is compared as an optional, so an unanswered name fails even where the wanted
    // text is empty. An index past the end of the five-entry inv_arr answers "none", and so does a
    // null reference.
    for (const Case& c : std::vector<Case>{
             {"current_bg", "1"},
             {"screen_fit", "0.01"},
             {"game_progress", "0"},
             {"website_name", ""},
             {"mouse_enabled", "true"},
             {"Skip_need_coins", "10"},
             {"inv_arr", "0,0,0,0,0"},
             {"inv_arr[4]", "0"},
             {"inv_arr[5]", "none"},
             {"obj_arr[12]", "false"},
             {"obj_arr[999]", "false"},
             {"ibox_pos", "0,0,0"},
             {"current_zoom_mc", "none"},
             {"game_icon_arr", "Icon_Link,Icon_Link,Icon_Link,Icon_Link,Icon_Link,Icon_Link"},
             {"inner_arr[3]", ""},
             {"Title.alert_display", "false"},
             {"testing", "false"},
             {"package_build", "false"},
             {"game_name", "Escape"},
             {"total_progress_count", "0"},
         })
        EXPECT_EQ(probe(c.field), c.want) << c.field;

    Global::current_bg = 3;
    Global::obj_arr.set(12);
    // The list already holds five zeros, so 12 lands at index 5, which answered "none" before.
    Global::inv_arr.add(12);
    Global::screen_fit = 0.5f;
    // Read back through inner_arr[2] as "a,b"; in the answer for the whole array each inner list
    // gets its own brackets.
    Global::inner2 = {"a", "b"};
    Global::game_link_arr[3] = std::nullopt;
    // A reference answers with the name of its node, here "Probe".
    Global::current_zoom_mc = &node();
    Global::open_popups.push_back(&node());
    Title::alert_display = true;
    // These two are set through the scene's Global object, not the class, and are found through
    // its registered fields.
    g->game_name = "Tidewatch";
    g->total_progress_count = 40;
    for (const Case& c : std::vector<Case>{
             {"current_bg", "3"},
             {"obj_arr[12]", "true"},
             {"inv_arr", "0,0,0,0,0,12"},
             {"inv_arr[5]", "12"},
             {"screen_fit", "0.5"},
             {"inner_arr[2]", "a,b"},
             {"inner_arr", "[],[],[a,b],[],[],[],[],[],[],[],[]"},
             {"game_link_arr[3]", "none"},
             {"game_link_arr[6]", "none"},
             {"current_zoom_mc", "Probe"},
             {"open_popups", "Probe"},
             {"Title.alert_display", "true"},
             {"game_name", "Tidewatch"},
             {"total_progress_count", "40"},
         })
        EXPECT_EQ(probe(c.field), c.want) << c.field;
}

TEST_F(StateProbe, AnUnknownNameAnswersNothing) {
    // Wrong case, an index on a plain value, a flag array without an index, and an index that is
    // negative, not a number or left open all give no answer, not "none".
    for (const char* field : {"no_such_field", "Current_bg", "current_bg[0]", "obj_arr", "obj_arr[x]",
                              "obj_arr[-1]", "inv_arr[", "Title.other", "web_names", "testing[0]", ""})
        EXPECT_EQ(probe(field), std::nullopt) << field;
    // Without a Global on the root, the scene's fields are unknown too.
    world->set_root(std::make_unique<lk::Node>("Canvas"));
    // The class-wide current_bg needs no Global in the scene and still answers.
    EXPECT_EQ(probe("testing"), std::nullopt);
    EXPECT_EQ(probe("current_bg"), "1");
}

}  // namespace
