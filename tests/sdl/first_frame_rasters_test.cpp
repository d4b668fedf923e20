// The rasters the build makes of the shipped game's first frame, read by a player's very first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/game_session.h"
#include "app/settings_file.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

std::string content_dir() {
    return std::string(LATCHKEY_SOURCE_DIR) + "/content";
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> entries_in(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& f : fs::directory_iterator(dir, ec))
        if (f.path().extension() == ".raster") names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The shipped game's first frame drawn at the window's default size, as a window draws it, into a PNG;
// what it rasterises is kept in `cache`.
std::string first_frame(const std::string& tag, const std::string& cache, const std::string& shipped) {
    test::fresh_process();
    SessionConfig cfg;
    cfg.headless = true;
    cfg.drawing = true;
    cfg.content_dir = content_dir();
    cfg.scene_path = content_dir() + "/scenes/main.json";
    cfg.settings.data_dir = test::fresh_temp_dir(tag + "_data");
    SettingsFileResult file = read_settings_file(content_dir() + "/settings.json");
    EXPECT_TRUE(file.ok()) << file.error;
    cfg.settings.services = file.settings.services;
    cfg.raster_cache_dir = cache;
    cfg.shipped_rasters_dir = shipped;
    auto start = GameSession::create(cfg);
    EXPECT_TRUE(start.session) << (start.errors.empty() ? "" : start.errors[0]);
    if (!start.session) return {};
    start.session->step_frame();
    std::string png = test::fresh_temp_dir(tag + "_shot") + "/frame.png";
    std::string error;
    EXPECT_TRUE(start.session->screenshot(png, error)) << error;
    return read_all(png);
}

// Every picture and text of the first frame is found among the shipped rasters, so the start makes
// none; and the frame is the very one a start that rasterises everything draws, so no entry is stale
// or other than what the runtime makes now.
TEST(FirstFrameRasters, AFirstStartReadsThemAllAndDrawsWhatRasterisingDraws) {
    const std::string shipped = LATCHKEY_SHIPPED_RASTERS;
    ASSERT_FALSE(entries_in(shipped).empty()) << "the build made no rasters in " << shipped;

    const std::string own = test::fresh_temp_dir("own_cache");
    const std::string read_frame = first_frame("read", own, shipped);
    EXPECT_EQ(entries_in(own), std::vector<std::string>{}) << "rasterised what the build should have made";

    const std::string made = test::fresh_temp_dir("made_cache");
    const std::string made_frame = first_frame("made", made, "");
    ASSERT_FALSE(made_frame.empty());
    EXPECT_TRUE(read_frame == made_frame) << "the frame from the shipped rasters differs";
    // What a start without them keeps is what the build keeps, byte for byte.
    ASSERT_EQ(entries_in(made), entries_in(shipped));
    for (auto& name : entries_in(made))
        EXPECT_TRUE(read_all(made + "/" + name) == read_all(shipped + "/" + name)) << name;
}

}  // namespace
}  // namespace lk
