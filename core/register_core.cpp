#include "core/register_core.h"

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "core/audio_manager.h"
#include "core/core_checks.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "core/title.h"
#include "platform/core/class_state.h"
#include "platform/core/probes.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {

std::string text(bool b) {
    return b ? "true" : "false";
}
std::string text(int v) {
    return std::to_string(v);
}
std::string text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string text(const std::string& v) {
    return v;
}

// "obj_arr[12]" -> ("obj_arr", 12); nothing when the field has no index.
std::optional<std::pair<std::string, long long>> indexed(const std::string& field) {
    auto open = field.find('[');
    if (open == std::string::npos || field.back() != ']' || open + 2 > field.size() - 1) return std::nullopt;
    std::string digits = field.substr(open + 1, field.size() - open - 2);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::make_pair(field.substr(0, open), std::stoll(digits));
}

template <class T>
constexpr bool is_flags = false;
template <int N>
constexpr bool is_flags<FlagArray<N>> = true;

// A saved member, found through the record's member table: "obj_arr[12]", "inv_arr[5]" (none past
// its end), "inv_arr" (the whole list) or a plain value.
std::optional<std::string> saved_field(const std::string& field) {
    std::optional<std::string> out;
    auto ix = indexed(field);
    SaveRecord::for_each_member(Global::state_.saved, [&](std::string_view name, const auto& m) {
        using M = std::remove_cvref_t<decltype(m)>;
        if (name != (ix ? std::string_view(ix->first) : std::string_view(field))) return;
        if constexpr (is_flags<M>) {
            if (ix) out = text(m[ix->second]);
        } else if constexpr (std::is_same_v<M, IntArrayList>) {
            if (ix) {
                out = ix->second >= m.size() ? std::string("none") : text(m[static_cast<int>(ix->second)]);
            } else {
                std::string list;
                for (int v : m)
                    list += (list.empty() ? "" : ",") + std::to_string(v);
                out = list;
            }
        } else if (!ix) {
            out = text(m);
        }
    });
    return out;
}

std::optional<std::string> global_field(lk::World& world, const std::string& field) {
    if (auto saved = saved_field(field)) return saved;
    if (indexed(field)) return std::nullopt;
    static const std::map<std::string, std::function<std::string()>> fields = {
        {"current_bg", [] { return text(Global::current_bg); }},
        {"current_zoom", [] { return text(Global::current_zoom); }},
        {"current_inner_num", [] { return text(Global::current_inner_num); }},
        {"inner_open", [] { return text(Global::inner_open); }},
        {"zoom", [] { return text(Global::zoom); }},
        {"book_open", [] { return text(Global::book_open); }},
        {"mouse_enabled", [] { return text(Global::mouse_enabled); }},
        {"menu_open", [] { return text(Global::menu_open); }},
        {"tween_val", [] { return text(Global::tween_val); }},
        {"remove_iobj", [] { return text(Global::remove_iobj); }},
        {"left_bg_num", [] { return text(Global::left_bg_num); }},
        {"right_bg_num", [] { return text(Global::right_bg_num); }},
        {"game_progress", [] { return text(Global::game_progress); }},
        {"i_box_move", [] { return text(Global::i_box_move); }},
        {"screen_fit", [] { return text(Global::screen_fit); }},
        {"Score", [] { return text(Global::Score); }},
        {"bg_music", [] { return text(Global::bg_music); }},
        {"vfx_sound", [] { return text(Global::vfx_sound); }},
        {"main_music_val", [] { return text(Global::main_music_val); }},
        {"Skip_need_coins", [] { return text(Global::Skip_need_coins); }},
        {"slider_solve_cnt", [] { return text(Global::slider_solve_cnt); }},
        {"website_name", [] { return text(Global::website_name); }},
        {"Title.alert_display", [] { return text(Title::alert_display); }},
    };
    if (auto it = fields.find(field); it != fields.end()) return it->second();
    Global* g = Global::find(world);
    if (!g) return std::nullopt;
    if (field == "testing") return text(g->testing);
    if (field == "package_build") return text(g->package_build);
    if (field == "game_name") return g->game_name;
    if (field == "total_progress_count") return text(g->total_progress_count);
    return std::nullopt;
}

}  // namespace

void register_core_components() {
    lk::on_class_state_reset("core", [] { Global::reset_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<Global>("Global");
    reg.add<Title>("Title");
    reg.add<AudioManager>("AudioManager");
    reg.add<Custom_Script>("Custom_Script");
    reg.add<SimpleRectangle>("SimpleRectangle");
    reg.add<particle_size_change>("particle_size_change");
    reg.add<Auto_Align>("Auto_Align");
    content::register_core_checks();

    // Item icons for `drag item:N` are found by the inventory bar's own resolver.
    lk::register_world_expect_resolver("core", global_field);
}
