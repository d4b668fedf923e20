/*
 * Turns the argument list into an Options record, or into the text of the first error met.
 * parse_options reads an optional mode word, then loops over the options, storing values as it
 * goes, and checks at the end that the chosen ones go together. Nothing is printed here and no
 * file is opened; usage_text just returns the help. When r.error is set, r.options may be half
 * filled, so a caller has to look at the error first.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/settings.h"

namespace lk {

namespace {

// Accepts the text just when strtod uses it up whole: 2.5 passes, 5s stops at the s and fails.
// errno is cleared first because strtod does not reset it, and it then shows a value out of range
// such as 1e999. The finite test turns away inf and nan, which strtod reads. On failure out is
// left alone.
bool parse_seconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

// Written by hand apart from the parser, so an option added to parse_options has to be added here
// as well.
std::string usage_text() {
    return "usage: latchkey [options]                 play in a window\n"
           "       latchkey --headless [options]      no window, no audio device, virtual clock\n"
           "       latchkey check [SCENE]             validate a scene file, listing every content error\n"
           "       latchkey graph [SCENE] [--out F]   the scene's progress graph as Graphviz DOT (F.svg too\n"
           "                                          when dot is installed)\n"
           "       latchkey components                every component class and field scene files may use\n"
           "options:\n"
           "  --scene PATH          scene file (default: the shipped game)\n"
           "  --data-dir DIR        where the save file lives (default: the per-user data folder)\n"
           "  --settings PATH       settings file (default: content/settings.json)\n"
           "  --content DIR         the content folder (default: found from the build)\n"
           "  --platform NAME       desktop | web | android (default: desktop)\n"
           "  --package-build       act as the host-page build\n"
           "  --replay FILE         run a replay script; exit 0 when every step ran and every expect held\n"
           "  --pin FILE            with --replay: write the state at each expect as a walkthrough pin\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --raster-cache DIR    where pictures and texts drawn are kept between runs\n"
           "  --first-frame         quit as soon as the first frame has been drawn\n"
           "  --watch               reload the scene when one of its files changes (desktop)\n"
           "  --help                this text\n"
           "exit codes: 0 ok, 1 run error (bad scene, no display), 2 bad command line, settings or script,\n"
           "            3 a replay expect failed\n";
}

OptionsResult parse_options(const std::vector<std::string>& args) {
    OptionsResult r;
    Options& o = r.options;
    std::size_t i = 0;
    // A mode word counts only as the first argument; later, as in --headless check, it is an
    // unexpected argument.
    if (!args.empty() && (args[0] == "check" || args[0] == "graph")) {
        o.mode = args[0] == "check" ? Options::Mode::check : Options::Mode::graph;
        ++i;
        // The scene may be left out: in check --content dir the next argument starts with two
        // dashes, so check_scene is not set here and the loop reads the option.
        if (i < args.size() && args[i].rfind("--", 0) != 0) o.check_scene = args[i++];
    } else if (!args.empty() && args[0] == "components") {
        o.mode = Options::Mode::components;
        ++i;
    }
    // A repeated value option simply overwrites: --scene a --scene b ends with b.
    for (; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        if (name.rfind("--", 0) == 0) {
            // Splits at the first equals sign, so --out=a=b.dot gives the name --out and the value
            // a=b.dot.
            if (auto eq = name.find('='); eq != std::string::npos) {
                inline_value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        } else {
            r.error = "unexpected argument '" + name + "'";
            return r;
        }
        // This lambda and the next set r.error themselves and return false; the shared test after
        // the chain then leaves.
        auto flag = [&](bool& field) {
            if (inline_value) {
                r.error = "option " + name + " takes no value";
                return false;
            }
            field = true;
            return true;
        };
        auto value = [&](std::string& out) {
            if (inline_value) {
                out = *inline_value;
            } else if (i + 1 < args.size()) {
                // Moves the outer loop's index as well, so the value is not read again as an
                // option. It is taken whatever it starts with.
                out = args[++i];
            } else {
                r.error = "option " + name + " needs a value";
                return false;
            }
            // Catches both --scene= and an empty argument after --scene, so that an empty field
            // can stand for an option not given.
            if (out.empty()) {
                r.error = "option " + name + " needs a value";
                return false;
            }
            return true;
        };

        bool good = true;
        std::string v;
        if (name == "--help" || name == "-h") {
            // Help wins at once: later arguments are not read and the checks after the loop are
            // skipped.
            o.mode = Options::Mode::help;
            return r;
        } else if (name == "--headless") {
            good = flag(o.headless);
        } else if (name == "--first-frame") {
            good = flag(o.first_frame);
        } else if (name == "--watch") {
            good = flag(o.watch);
        } else if (name == "--out") {
            good = value(o.out);
        } else if (name == "--package-build") {
            good = flag(o.package_build);
        } else if (name == "--scene") {
            good = value(o.scene);
        } else if (name == "--data-dir") {
            good = value(o.data_dir);
        } else if (name == "--settings") {
            good = value(o.settings_path);
        } else if (name == "--content") {
            good = value(o.content_dir);
        } else if (name == "--replay") {
            good = value(o.replay);
        } else if (name == "--pin") {
            good = value(o.pin);
        } else if (name == "--screenshot") {
            good = value(o.screenshot);
        } else if (name == "--raster-cache") {
            good = value(o.raster_cache);
        } else if (name == "--platform") {
            good = value(v);
            // id serves to test the name; the options keep the text.
            PlatformId id;
            if (good && !parse_platform(v, id)) {
                r.error = "unknown platform '" + v + "' (desktop, web or android)";
                return r;
            }
            if (good) o.platform = v;
        } else if (name == "--seconds") {
            good = value(v);
            double s = 0;
            if (good && !parse_seconds(v, s)) {
                r.error = "--seconds needs a non-negative number, not '" + v + "'";
                return r;
            }
            // As a replay's wait: a run of years would look like a hang.
            if (good && s > 24 * 60 * 60) {
                // The limit is 86400 seconds, and exactly that much still passes.
                r.error = "--seconds " + v + " is longer than a day";
                return r;
            }
            if (good) o.seconds = s;
        } else {
            r.error = "unknown option '" + name + "'";
            return r;
        }
        if (!good) return r;
    }
    // Done after the loop so that the order of the options does not matter: --pin may come before
    // --replay.
    bool tool = o.mode == Options::Mode::check || o.mode == Options::Mode::graph ||
                o.mode == Options::Mode::components;
    if (tool && (!o.replay.empty() || o.seconds || !o.screenshot.empty() || o.watch)) {
        const char* mode = o.mode == Options::Mode::check   ? "check"
                           : o.mode == Options::Mode::graph ? "graph"
                                                            : "components";
        r.error = std::string(mode) + " takes no --replay, --seconds, --screenshot or --watch";
        return r;
    }
    if (!o.pin.empty() && o.replay.empty()) {
        r.error = "--pin writes the state a replay reaches; it needs --replay";
        return r;
    }
    if (!o.out.empty() && o.mode != Options::Mode::graph) {
        r.error = "--out is an option of graph";
        return r;
    }
    if (o.watch && o.headless) {
        r.error = "--watch reloads a game shown in a window; it takes no --headless";
        return r;
    }
    if (o.watch && !o.replay.empty()) {
        r.error =
            "--watch reloads the scene when it changes, which would start a replay over midway; it takes "
            "no --replay";
        return r;
    }
    return r;
}

}  // namespace lk
