// A reset is a fresh process: every class-wide field the replay probe reads, changed from its initial
// value, answers after lk::reset_all_class_state() exactly what a process that never ran answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "backends/headless/headless_platform.h"
#include "core/global.h"
#include "core/member_kinds.h"
#include "core/state_probe.h"
#include "core/title.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace {

// Set by the test for the copy of this program it starts as the fresh process.
constexpr const char* kFreshOut = "LATCHKEY_FRESH_PROBE_OUT";

// Every name the probe answers for class-wide state: each member of each group (a flag array entry by
// entry, as the probe reads it) and Title's flag.
std::vector<std::string> probe_names() {
    std::vector<std::string> names;
    GlobalState::for_each_member(std::as_const(Global::state_), [&](std::string_view n, const auto& m) {
        using T = std::remove_cvref_t<decltype(m)>;
        if constexpr (member_kind::flags<T>) {
            for (int i = 0; i < T::length; ++i)
                names.push_back(std::string(n) + "[" + std::to_string(i) + "]");
        } else {
            names.emplace_back(n);
        }
    });
    names.emplace_back("Title.alert_display");
    return names;
}

std::map<std::string, std::string> probe_all(lk::World& world) {
    std::map<std::string, std::string> out;
    for (const auto& name : probe_names())
        out[name] = global_field(world, name).value_or("(not answered)");
    return out;
}

// A value unlike the initial one, of every member type a group holds; a new type fails to compile
// until it has one here.
template <class T>
void dirty(T& v, lk::Node& node) {
    if constexpr (std::is_same_v<T, bool>) {
        v = !v;
    } else if constexpr (std::is_integral_v<T>) {
        v = static_cast<T>(v + 7);
    } else if constexpr (std::is_same_v<T, float>) {
        v += 1.5f;
    } else if constexpr (std::is_same_v<T, std::string>) {
        v += "~";
    } else if constexpr (std::is_same_v<T, lk::Vec2> || std::is_same_v<T, lk::Vec3>) {
        v.x += 1;
    } else if constexpr (std::is_same_v<T, lk::Ref<lk::Node>>) {
        v = &node;
    } else if constexpr (member_kind::optional<T>) {
        if (v) {
            v.reset();
        } else {
            v.emplace();
            dirty(*v, node);
        }
    } else if constexpr (member_kind::flags<T>) {
        for (int i = 0; i < T::length; ++i)
            v.set(i, !v[i]);
    } else if constexpr (std::is_same_v<T, IntArrayList>) {
        v.push_back(9);
    } else if constexpr (member_kind::vector<T>) {
        v.emplace_back();
        dirty(v.back(), node);
    } else if constexpr (member_kind::array<T>) {
        for (auto& e : v)
            dirty(e, node);
    } else {
        static_assert(sizeof(T) == 0, "no changed value for this member type");
    }
}

std::string lines(const std::map<std::string, std::string>& m) {
    std::ostringstream s;
    for (const auto& [k, v] : m)
        s << k << '\t' << v << '\n';
    return s.str();
}

// The probe of a copy of this program that has done nothing yet.
std::map<std::string, std::string> fresh_process_probe() {
    const std::string out = lk::test::fresh_temp_dir("class_state") + "/fresh.txt";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kFreshOut) + "='" + out + "' '" + self +
                                "' --gtest_filter=" + info->test_suite_name() + "." + info->name() +
                                " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<std::string, std::string> probe;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) probe[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return probe;
}

TEST(ClassState, AResetAnswersWhatAFreshProcessAnswersForEveryProbedField) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    if (const char* out = std::getenv(kFreshOut)) {
        std::ofstream(out) << lines(probe_all(world));
        return;
    }
    const auto fresh = fresh_process_probe();
    ASSERT_EQ(fresh.size(), probe_names().size());

    lk::test::fresh_process();
    world.set_root(std::make_unique<lk::Node>("root"));
    lk::Node& node = world.root().add_child("Somewhere");
    GlobalState::for_each_member(Global::state_, [&](std::string_view, auto& m) { dirty(m, node); });
    Title::alert_display = !Title::alert_display;
    const auto dirtied = probe_all(world);
    for (const auto& [name, value] : fresh)
        EXPECT_NE(dirtied.at(name), value) << name << " was not changed";

    lk::reset_all_class_state();
    const auto reset = probe_all(world);
    for (const auto& [name, value] : fresh)
        EXPECT_EQ(reset.at(name), value) << name;
}

}  // namespace
