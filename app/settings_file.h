#pragma once
// The settings file: JSON with the defaults a build ships, overridden by the command line.
//   { "platform": "desktop", "package_build": false, "data_dir": "saves",
//     "window": { "width": 1600, "height": 720 }, "title": "Latchkey", "scene": "scenes/main.json",
//     "services": { "remote_table.host": "https://...", ... } }
// Every key is optional. Relative paths are taken from the folder the settings file is in.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lk {

struct SettingsFile {
    std::optional<std::string> platform;
    std::optional<bool> package_build;
    std::optional<std::string> data_dir;
    std::optional<int> window_width, window_height;
    std::optional<std::string> title;
    std::optional<std::string> scene;
    std::optional<std::string> renderer;      // software | accelerated
    std::optional<std::string> raster_cache;  // folder for SVG rasters; "" : none
    // "services": { "name": "text", ... }: settings of the ad networks, the remote table, push, links.
    std::map<std::string, std::string> services;
};

struct SettingsFileResult {
    SettingsFile settings;
    std::string error;  // "" when the file is good; names the file and the key
    // Doubtful but usable: a key written twice, a key or service name nothing reads, a service value
    // the game cannot use. Each names the file and the key; the caller logs them.
    std::vector<std::string> warnings;
    bool ok() const { return error.empty(); }
};

// A settings file is a page of keys; anything larger is not one.
constexpr std::size_t kSettingsMaxBytes = std::size_t{1} << 20;

SettingsFileResult read_settings_file(const std::string& path);
// `label` names the source in messages; `base_dir` resolves relative paths.
SettingsFileResult parse_settings_text(const std::string& text, const std::string& label,
                                       const std::string& base_dir);

}  // namespace lk
