#include "core/register_core.h"

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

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

std::optional<std::string> global_field(lk::World& world, const std::string& field) {
    if (auto ix = indexed(field)) {
        static const std::map<std::string, std::function<std::optional<std::string>(long long)>> arrays = {
            {"hit_arr", [](long long i) { return text(Global::hit_arr[i]); }},
            {"obj_arr", [](long long i) { return text(Global::obj_arr[i]); }},
            {"obj_eff_arr1", [](long long i) { return text(Global::obj_eff_arr1[i]); }},
            {"seen_arr", [](long long i) { return text(Global::seen_arr[i]); }},
            {"code_arr", [](long long i) { return text(Global::code_arr[i]); }},
            {"door_arr", [](long long i) { return text(Global::door_arr[i]); }},
            {"book_arr", [](long long i) { return text(Global::book_arr[i]); }},
            {"inv_arr",
             [](long long i) -> std::optional<std::string> {
                 if (i >= Global::inv_arr.size()) return "none";
                 return text(Global::inv_arr[static_cast<int>(i)]);
             }},
        };
        auto it = arrays.find(ix->first);
        if (it == arrays.end()) return std::nullopt;
        return it->second(ix->second);
    }
    if (field == "inv_arr") {
        std::string out;
        for (int v : Global::inv_arr)
            out += (out.empty() ? "" : ",") + std::to_string(v);
        return out;
    }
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
        {"resume", [] { return text(Global::resume); }},
        {"progress_count", [] { return text(Global::progress_count); }},
        {"game_progress", [] { return text(Global::game_progress); }},
        {"i_box_move", [] { return text(Global::i_box_move); }},
        {"screen_fit", [] { return text(Global::screen_fit); }},
        {"Score", [] { return text(Global::Score); }},
        {"bg_music", [] { return text(Global::bg_music); }},
        {"vfx_sound", [] { return text(Global::vfx_sound); }},
        {"main_music_val", [] { return text(Global::main_music_val); }},
        {"Coins", [] { return text(Global::Coins); }},
        {"Skip_need_coins", [] { return text(Global::Skip_need_coins); }},
        {"video_activated", [] { return text(Global::video_activated); }},
        {"area_activated", [] { return text(Global::area_activated); }},
        {"book_activated", [] { return text(Global::book_activated); }},
        {"slider_solve_cnt", [] { return text(Global::slider_solve_cnt); }},
        {"website_name", [] { return text(Global::website_name); }},
        {"adfree", [] { return text(Global::adfree); }},
        {"vip_purchased", [] { return text(Global::vip_purchased); }},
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
