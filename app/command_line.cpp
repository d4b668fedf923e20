/*
 * Turns the program's arguments into one run and its exit code. Options are read first, then the
 * content folder, the settings file and the scene path are settled in that order, since each may
 * depend on the one before; the chosen mode then runs on the finished Plan. An option goes before
 * the settings file, and the file before a built-in default. Arguments or input files that cannot
 * be used mostly give 2, a run that fails gives 1, and a run ended by a signal gives 128 plus its
 * number.
 */
#include "app/command_line.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <iostream>
#include <sstream>

#include "app/backend_factory.h"
#include "app/content_tools.h"
#include "app/game_session.h"
#include "app/live_reload.h"
#include "app/options.h"
#include "app/quit_signals.h"
#include "app/register_components.h"
#include "app/settings_file.h"
#include "app/walkthrough_pin.h"
#include "backends/headless/replay.h"
#include "platform/core/probes.h"
#include "platform/files/bounded_file.h"
#include "platform/log/log.h"
#include "platform/scene/content_check.h"
#include "platform/scene/loader.h"
#include "platform/services/data_folder.h"

namespace fs = std::filesystem;

namespace lk {

namespace {

// The error_code form does not throw on a file system error: a path that is missing or cannot be
// looked at simply counts as no folder. is_file works the same way.
bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

fs::path executable_dir() {
    std::error_code ec;
    // This link is Linux's way to name the running program. Where it cannot be read the result is
    // an empty path, which callers test before adding to it.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Everything the run needs once the options and the settings file have been read.
struct Plan {
    Options options;
    SettingsFile file;
    std::string settings_path;  // "" : none read
    std::string content_dir;
    std::string scene;
};

int print_scene_missing(std::ostream& err, const std::string& scene, const Options& o) {
    err << "latchkey: no scene file at " << scene << "\n";
    if (o.scene.empty())
        err << "latchkey: the shipped game's scene is missing; pass --scene PATH or --content DIR\n";
    return 1;
}

// Content errors go to err with a count, and the ok line goes to out, so a script can go by the
// exit code alone.
int run_check(const Plan& p, std::ostream& out, std::ostream& err) {
    if (!is_file(p.scene)) return print_scene_missing(err, p.scene, p.options);
    auto errors = check_scene_content(p.scene, p.content_dir);
    for (auto& e : errors)
        err << e.text() << "\n";
    if (!errors.empty()) {
        err << p.scene << ": " << errors.size() << (errors.size() == 1 ? " error\n" : " errors\n");
        return 1;
    }
    out << p.scene << ": ok\n";
    return 0;
}

// Settles the configuration, claims the data folder, loads the scene, then plays a replay, a set
// time or the open loop. The folder is claimed before the session is created, so no game starts on
// a save that another copy is using.
int run_game(const Plan& p, std::ostream& out, std::ostream& err) {
    const Options& o = p.options;
    SessionConfig cfg;
    cfg.headless = o.headless;
    cfg.content_dir = p.content_dir;
    cfg.scene_path = p.scene;
    cfg.width = p.file.window_width.value_or(1600);
    cfg.height = p.file.window_height.value_or(720);
    if (p.file.title) cfg.title = *p.file.title;
    if (p.file.renderer) cfg.renderer = *p.file.renderer;
    // Tools drawing offscreen leave no cache behind unless asked for one.
    cfg.raster_cache_dir =
        !o.raster_cache.empty()
            ? o.raster_cache
            : p.file.raster_cache.value_or(o.headless ? std::string() : default_cache_dir());
    // The first frame's rasters the build made, for a window's very first start (docs/command-line.md).
    if (!o.headless) {
        if (fs::path exe = executable_dir(); !exe.empty() && is_dir(exe / "rasters"))
            cfg.shipped_rasters_dir = (exe / "rasters").string();
    }

    std::string platform_name = o.platform ? *o.platform : p.file.platform.value_or("desktop");
    parse_platform(platform_name, cfg.settings.platform);
    // Either source can turn this on; leaving out the option does not turn off what the file sets.
    cfg.settings.package_build = o.package_build || p.file.package_build.value_or(false);
    cfg.settings.services = p.file.services;
    cfg.settings.data_dir = !o.data_dir.empty() ? o.data_dir : p.file.data_dir.value_or(default_data_dir());
    if (cfg.settings.data_dir.empty()) {
        err << "latchkey: no per-user data folder (neither XDG_DATA_HOME nor HOME is set); pass --data-dir "
               "DIR\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(cfg.settings.data_dir, ec);
    // The folder test decides, not the result of the call above. ec is kept for the message, where
    // it gives the reason if nothing is at the path.
    if (!is_dir(cfg.settings.data_dir)) {
        // Named as the user gave it, so the message points at the setting to change.
        std::string given = !o.data_dir.empty() ? "--data-dir"
                            : p.file.data_dir   ? p.settings_path + ": data_dir"
                                                : "the default data folder";
        std::error_code kind_ec;
        // symlink_status looks at the link itself, so a link that leads nowhere still counts as
        // something in the way.
        bool taken = fs::exists(fs::symlink_status(cfg.settings.data_dir, kind_ec));
        err << "latchkey: " << given << ": cannot use " << cfg.settings.data_dir << " as the data folder: "
            << (taken ? std::string("something that is not a folder is there") : ec.message()) << "\n";
        return 1;
    }
    // A second copy on the same folder would save over the first one's game.
    std::unique_ptr<DataFolderLock> folder_lock;
    std::string lock_error;
    switch (DataFolderLock::acquire(cfg.settings.data_dir, folder_lock, lock_error)) {
        case DataFolderLock::Result::locked:
            // Only the holder of the lock may do this, or it could remove a file that another
            // running copy is still writing.
            folder_lock->remove_stale_temporaries();
            break;
        case DataFolderLock::Result::held_elsewhere:
            err << "latchkey: " << lock_error << "; close it first\n";
            return 1;
        case DataFolderLock::Result::failed:
            // Without the lock nothing stops a second copy writing over this one's save.
            err << "latchkey: " << lock_error << "\n";
            return 1;
    }

    ReplayScript script;
    if (!o.replay.empty()) {
        ReplayError e;
        // Read before the session is made, so a faulty script ends the run with 2 before any
        // window opens. Without a replay the script keeps no steps, and the search for screenshots
        // below finds none.
        if (!load_replay_file(o.replay, script, e)) {
            err << o.replay << ": " << e.text() << "\n";
            return 2;
        }
    }
    bool script_draws = std::any_of(script.steps.begin(), script.steps.end(),
                                    [](const ReplayStep& s) { return s.op == ReplayOp::screenshot; });
    // A headless run pays for an offscreen renderer only when a picture is wanted, at the end or
    // by a step of the script.
    cfg.drawing = o.headless && (!o.screenshot.empty() || script_draws);

    if (!o.headless) {
        if (!window_available()) {
            err << "latchkey: no display to open a window on.\n"
                   "latchkey: run with --headless (add --screenshot FILE for a picture of the last frame)\n";
            return 1;
        }
        use_window_log();
    }

    if (!is_file(p.scene)) return print_scene_missing(err, p.scene, o);
    GameSession::Start start = GameSession::create(cfg);
    // Printed even when a session was made, so errors that did not stop the load are still seen.
    for (auto& e : start.errors)
        err << e << "\n";
    SceneWatch watch;
    if (o.watch) {
        // A scene with errors opens on the error screen, to be mended while the window stays.
        if (!start.session) start = GameSession::create_with_root(cfg, error_scene(start.errors));
        // Loaded once more to learn every file the scene is read from.
        std::vector<std::string> again;
        if (start.session) reload_scene(*start.session, p.scene, watch, again);
    }
    // A start that failed without naming a code must not look like success, so 0 becomes 1.
    if (!start.session) return start.exit_code ? start.exit_code : 1;
    GameSession& game = *start.session;

    if (!o.replay.empty()) {
        std::string pin;
        // The callback adds one line for a step, pairing its script line with a digest of the
        // world's state at that moment.
        ReplayResult r = run_replay(script, game, [&](const ReplayStep& step) {
            pin += pin_line(step.line, state_digest(game.world()));
        });
        // Written before the replay's result is looked at, so a replay that fails still leaves the
        // lines gathered up to then.
        if (!o.pin.empty() && !write_pin(o.pin, pin_header(o.replay) + pin)) {
            err << "latchkey: cannot write the pin " << o.pin << "\n";
            return 1;
        }
        // Signal 2 gives 130, as shells report it. It is tested before the replay's result, so a
        // stopped replay is not reported as a failed one.
        if (int sig = quit_signal()) return 128 + sig;
        if (!r.ok()) {
            err << o.replay << ": " << r.message << "\n";
            return r.exit_code;
        }
    }
    // A watched game runs in the loop below, which looks for changes; --seconds then ends it.
    if (o.seconds && !o.watch) {
        // Time spent in the replay counts: with --seconds 10 after a replay of 4 seconds, frames
        // for the other 6 are run. These are stepped without waiting on the clock.
        int n = frames_for(*o.seconds - game.seconds_run(), game.frame_seconds());
        for (int i = 0; i < n && game.running() && !(o.first_frame && game.frames_drawn() > 0); ++i)
            game.step_frame();
    } else if (o.replay.empty()) {
        if (o.headless) {
            // Nothing to drive the game: load it, run its first frame and stop.
            game.step_frame();
        } else {
            double last = game.seconds_now();
            double last_look = last;
            while (game.running() && !(o.seconds && game.seconds_run() >= *o.seconds)) {
                double now = game.seconds_now();
                // Files are looked at twice a second at most, not every frame. last_look moves on
                // even when nothing has changed.
                if (o.watch && now - last_look >= 0.5) {
                    last_look = now;
                    if (watch.changed()) {
                        std::vector<std::string> errors;
                        reload_scene(game, p.scene, watch, errors);
                        for (auto& e : errors)
                            err << e << "\n";
                        if (errors.empty()) {
                            // What check finds does not stop the game; the author hears of it here.
                            err << "latchkey: " << p.scene << " reloaded\n";
                            for (auto& e : check_scene_content(p.scene, p.content_dir))
                                err << e.text() << "\n";
                        }
                    }
                }
                // A stall (a dragged window, a debugger) must not jump the game ahead.
                game.frame(static_cast<float>(std::clamp(now - last, 0.0, 0.1)));
                last = now;
                if (o.first_frame && game.frames_drawn() > 0) break;
                game.wait_for_next_frame();
            }
        }
    }
    // Asked again because the loops above can also end on a signal; no screenshot is taken then.
    if (int sig = quit_signal()) return 128 + sig;
    if (!o.screenshot.empty()) {
        std::string e;
        if (!game.screenshot(o.screenshot, e)) {
            err << "latchkey: screenshot " << o.screenshot << ": " << e << "\n";
            return 1;
        }
    }
    (void)out;
    // Play went on, but the save on disk is behind it: the run did not do all of its job.
    if (const std::string& why = game.platform().storage().last_write_error(); !why.empty()) {
        err << "latchkey: the game's progress could not be saved: " << why << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// A given folder is returned unchecked, as run_command_line has tested it already. Next comes the
// source tree, if the build names one, then a content folder beside the program. An empty result
// means none was found.
std::string find_content_dir(const std::string& given) {
    if (!given.empty()) return given;
#ifdef LATCHKEY_SOURCE_DIR
    if (fs::path p = fs::path(LATCHKEY_SOURCE_DIR) / "content"; is_dir(p)) return p.string();
#endif
    if (fs::path exe = executable_dir(); !exe.empty() && is_dir(exe / "content"))
        return (exe / "content").string();
    return {};
}

std::string default_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative path is passed over, as the XDG base directory rules ask, and HOME is tried next.
    // The folder is only named here; run_game creates it.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "latchkey").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "latchkey").string();
    return {};
}

// Follows the same rule as default_data_dir. An empty result leaves the run without a raster
// cache.
std::string default_cache_dir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "latchkey" / "rasters").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".cache" / "latchkey" / "rasters").string();
    return {};
}

// Writes only to the streams it is given and returns the exit code, so it can be called without a
// real terminal or process exit.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    OptionsResult parsed = parse_options(args);
    if (!parsed.ok()) {
        err << "latchkey: " << parsed.error << "\n"
            << "latchkey: see --help\n";
        return 2;
    }
    Plan p;
    p.options = parsed.options;
    const Options& o = p.options;
    if (o.mode == Options::Mode::help) {
        out << usage_text();
        return 0;
    }
    if (!o.content_dir.empty() && !is_dir(o.content_dir)) {
        err << "latchkey: --content " << o.content_dir << " is not a folder\n";
        return 2;
    }
    p.content_dir = find_content_dir(o.content_dir);

    std::string settings_path = o.settings_path;
    // The content folder's settings.json is optional and used only if it exists. A path given by
    // option skips this test and goes straight to the reader, so a mistake in it can be reported.
    if (settings_path.empty() && !p.content_dir.empty() && is_file(fs::path(p.content_dir) / "settings.json"))
        settings_path = (fs::path(p.content_dir) / "settings.json").string();
    if (!settings_path.empty()) {
        SettingsFileResult s = read_settings_file(settings_path);
        // Warnings are logged even when the file is then refused.
        for (auto& w : s.warnings)
            log::warning(w);
        if (!s.ok()) {
            err << "latchkey: " << s.error << "\n";
            return 2;
        }
        p.file = s.settings;
        p.settings_path = settings_path;
    }

    // Without a content folder the path is relative to the working directory, and the message for
    // a missing scene shows it as it is.
    std::string shipped = p.content_dir.empty() ? std::string("content/scenes/main.json")
                                                : (fs::path(p.content_dir) / "scenes" / "main.json").string();
    // The scene named for a check goes first, then --scene, then the settings file, then the
    // shipped scene.
    p.scene = !o.check_scene.empty() ? o.check_scene
              : !o.scene.empty()     ? o.scene
                                     : p.file.scene.value_or(shipped);

    // Must come before the modes below, so that the check, the listing, the graph and the game all
    // know the same components.
    register_all_components();
    if (o.mode == Options::Mode::check) return run_check(p, out, err);
    if (o.mode == Options::Mode::components) return run_components(out);
    if (o.mode == Options::Mode::graph) {
        if (!is_file(p.scene)) return print_scene_missing(err, p.scene, o);
        return run_graph(p.scene, p.content_dir, o.out, out, err);
    }
    return run_game(p, out, err);
}

int run_command_line(int argc, char** argv) {
    // Done before anything else, so a signal that arrives while the game is still loading is noted
    // too.
    install_quit_signals();
    // Skips the program's name; an argc of 0 gives an empty list.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The output is written in one go at the end, so a write that fails (a full disk, a closed
    // pipe) is seen with its reason: a listing or graph cut short is not a success.
    std::ostringstream out;
    int code = run_command_line(args, out, std::cerr);
    std::string why;
    if (!write_all(STDOUT_FILENO, out.str(), why)) {
        std::cerr << "latchkey: cannot write the output: " << why << "\n";
        // An earlier failure keeps its own code: 2 stays 2, while 0 turns into 1.
        return code != 0 ? code : 1;
    }
    return code;
}

}  // namespace lk
