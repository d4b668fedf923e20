// The remote ad table's reader on any answer body: never a crash, and the same body always leaves the
// same settings. The first byte picks the platform and how the answer came (ok, HTTP error, failure).
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "core/global.h"
#include "fuzz/quiet_log.h"
#include "outreach/remote_ad_table.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"

namespace {

struct Scene {
    Scene() {
        lk::register_all_components();
        fuzz::quiet_log();
        dir = std::filesystem::temp_directory_path() / ("latchkey-fuzz-table-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        auto root = std::make_unique<lk::Node>("Canvas");
        global = &root->add<Global>();
        world = std::make_unique<lk::World>(*platform, settings);
        world->set_root(std::move(root));
        world->frame(1.0f / 60);
    }
    std::filesystem::path dir;
    lk::Settings settings;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::unique_ptr<lk::World> world;
    Global* global = nullptr;
};

// What the reader may change, as one comparable value.
struct Applied {
    int android_count, web_count;
    std::string network_check;
    std::array<std::optional<std::string>, 6> icons, links;
    bool start_ad, room_ads, ita_primary, rv_primary;
    bool operator==(const Applied&) const = default;
};

Applied applied() {
    return {Global::android_ad_slider_cnt, Global::web_ad_slider_cnt, Global::network_check_enable,
            Global::game_icon_arr,         Global::game_link_arr,     Global::starting_ita_enable,
            Global::New_BG_Ita_Enable,     Global::main_ita_admob,    Global::main_RV_admob};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    if (size == 0) return 0;
    const std::uint8_t how = data[0];
    lk::Http::Response r;
    r.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (how % 3) {
        case 0:
            r.ok = true, r.status = 200;
            break;
        case 1:
            r.status = 500, r.error = "HTTP 500";
            break;
        default:
            r.error = "connection refused";
            break;
    }
    const bool android = how & 4;

    Applied results[2];
    for (Applied& result : results) {
        Global::reset_class_state();
        const Applied before = applied();
        bool read = remote_table::apply(*scene.global, r, android);
        result = applied();
        if (!read && !(result == before)) std::abort();  // an unread answer changes nothing
        // Run what the answer scheduled (a start interstitial, icon downloads), then forget it.
        scene.platform->deliver();
        scene.world->frame(2);
        scene.platform->deliver();
        scene.platform->http_.requested.clear();
        scene.platform->ads_.calls.clear();
    }
    if (!(results[0] == results[1])) std::abort();
    return 0;
}
