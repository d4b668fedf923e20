/*
 * Turns a method name and a raw argument from the host page into one call on the scene's Global.
 * The name is looked up in a fixed list, the argument is checked against the kind listed there,
 * and the call is made after both have passed. Each refusal returns false through one helper that
 * writes the reason, so nothing in the game changes on a bad call.
 */
#include "outreach/host_calls.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/log/repeated_warnings.h"

namespace outreach {

namespace {

struct Method {
    std::string_view name;
    HostArgument argument;
    std::function<void(Global&, int number, const std::string& text)> call;
};

// This list is the whole of what a host can reach: a new entry opens that Global method to it. The
// kind given here decides which of number and text carries a value; the other stays 0 or empty.
const std::vector<Method>& methods() {
    static const std::vector<Method> list = {
        {"nimbus_call", HostArgument::text, [](Global& g, int, const std::string& t) { g.nimbus_call(t); }},
        {"android_coin_update", HostArgument::number,
         [](Global& g, int n, const std::string&) { g.android_coin_update(n); }},
        {"game_pause_status", HostArgument::number,
         [](Global& g, int n, const std::string&) { g.game_pause_status(n); }},
        {"game_music_control", HostArgument::number,
         [](Global& g, int n, const std::string&) { g.game_music_control(n); }},
        {"game_vfx_control", HostArgument::number,
         [](Global& g, int n, const std::string&) { g.game_vfx_control(n); }},
        {"webview_game_complete", HostArgument::none,
         [](Global& g, int, const std::string&) { g.webview_game_complete(); }},
        {"back_to_game", HostArgument::none, [](Global& g, int, const std::string&) { g.back_to_game(); }},
        {"ita_mid_call", HostArgument::none, [](Global& g, int, const std::string&) { g.ita_mid_call(); }},
    };
    return list;
}

const Method* find(std::string_view name) {
    for (auto& m : methods())
        if (m.name == name) return &m;
    return nullptr;
}

// C0 controls, DEL, and C1 controls as UTF-8 writes them.
bool has_control(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return true;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

}  // namespace

bool host_method(std::string_view method, HostArgument& kind) {
    const Method* m = find(method);
    // For an unlisted name kind keeps the caller's value, so the result must be tested first.
    if (m) kind = m->argument;
    return m != nullptr;
}

bool call_from_host(lk::World& world, std::string_view method, std::string_view argument, bool has_argument,
                    lk::RepeatedWarnings* warnings) {
    // The name is shown only when it is short printable text: a host must not write odd lines into the log.
    bool printable = method.size() <= 64 &&
                     std::all_of(method.begin(), method.end(), [](char c) { return c > ' ' && c < 127; });
    std::string_view shown = printable ? method : std::string_view("(unreadable name)");
    // The first text given to warn holds the reason without the method name, so calls with many
    // different bad names still share it.
    auto ignored = [&](const std::string& why) {
        std::string line = "host call " + std::string(shown) + " ignored: " + why;
        if (warnings)
            warnings->warn("host calls ignored (" + why + ")", line);
        else
            lk::log::warning(line);
        return false;
    };
    const Method* m = find(method);
    if (!m) return ignored("not a method the host may call");
    int number = 0;
    std::string text;
    switch (m->argument) {
        case HostArgument::none:
            if (has_argument && !argument.empty()) return ignored("it takes no argument");
            break;
        case HostArgument::number: {
            auto end = argument.data() + argument.size();
            // The whole argument must be used up: "12" gives 12, "12x" stops at the x, "+5" and "
            // 5" do not parse, and "3000000000" does not fit an int, so the last four are ignored.
            auto [p, ec] = std::from_chars(argument.data(), end, number);
            if (!has_argument || argument.empty() || ec != std::errc() || p != end)
                return ignored("it takes one whole number");
            break;
        }
        case HostArgument::text:
            if (!has_argument) return ignored("it takes one text");
            if (has_control(argument)) return ignored("its text holds a control character");
            text = std::string(argument);
            break;
    }
    Global* g = world.has_root() ? Global::find(world) : nullptr;
    if (!g) return ignored("the scene has no Global");
    m->call(*g, number, text);
    return true;
}

}  // namespace outreach
