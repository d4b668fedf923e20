#pragma once
// The command line: what the user asked for, before any file is read.
#include <optional>
#include <string>
#include <vector>

namespace lk {

struct Options {
    enum class Mode { play, check, graph, components, help };
    Mode mode = Mode::play;
    bool headless = false;
    std::string scene;                    // "" : the shipped game
    std::string check_scene;              // check / graph [SCENE]; "" : the shipped game
    std::string out;                      // graph: the DOT file to write ("" : standard output)
    bool watch = false;                   // play: reload the scene when its files change
    std::string data_dir;                 // "" : the settings file, else the per-user folder
    std::string settings_path;            // "" : content/settings.json when present
    std::string content_dir;              // "" : found from the build or beside the executable
    std::optional<std::string> platform;  // desktop | web | android (checked when parsed)
    bool package_build = false;
    std::string replay;
    std::string pin;  // replay: the walkthrough pin to write (tools/renew_pins.sh)
    std::optional<double> seconds;
    std::string screenshot;
    std::string raster_cache;  // "" : the settings file's, else the per-user cache (none headless)
    bool first_frame = false;  // quit once the first frame is on screen (start-up timing)
};

struct OptionsResult {
    Options options;
    std::string error;  // "" when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. Accepts "--name value" and "--name=value".
OptionsResult parse_options(const std::vector<std::string>& args);
std::string usage_text();

}  // namespace lk
