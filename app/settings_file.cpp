/*
 * Turns the settings JSON into typed optional fields, one error or a list of warnings.
 * read_settings_file loads the text within a size limit and hands it to parse_settings_text with
 * the file's own folder as the base for relative paths. The text is parsed twice: into a document
 * for the values, then through RepeatedKeys, because the document no longer shows a key written
 * twice. The first bad key ends the work, and settings may then be partly filled, so ok() has to
 * be tested before they are used.
 */
#include "app/settings_file.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "app/service_settings.h"
#include "platform/core/settings.h"
#include "platform/files/bounded_file.h"

namespace lk {

namespace {
using nlohmann::json;

// The parser keeps the last value of a key written twice; the author likely meant something else.
class RepeatedKeys : public nlohmann::json_sax<json> {
public:
    // One entry for each extra occurrence: a key written three times is listed twice.
    std::vector<std::string> repeated;  // "services/remote_table.host"

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    // Every open object or array has its own frame, so the back of frames_ is the object a key
    // belongs to, and a name used in two different objects is no repeat.
    bool start_object(std::size_t) override {
        frames_.push_back({true, {}, {}});
        return true;
    }
    bool start_array(std::size_t) override {
        frames_.push_back({false, {}, {}});
        return true;
    }
    bool end_object() override { return end(); }
    bool end_array() override { return end(); }
    bool key(string_t& k) override {
        Frame& top = frames_.back();
        top.key = k;
        if (!top.keys.insert(k).second) {
            std::string path;
            // Joins the current key of each open object from the outside in; arrays have no key
            // and add nothing.
            for (auto& f : frames_)
                if (f.object) path += (path.empty() ? "" : "/") + f.key;
            repeated.push_back(path);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
    };
    // Values do not matter here; true tells the parser to go on.
    bool value() { return true; }
    bool end() {
        frames_.pop_back();
        return true;
    }
    std::vector<Frame> frames_;
};

// The system takes a path as ending at its first NUL, which would name another file or folder.
constexpr const char* kHoldsNul = "holds a NUL, so it would name another path";

// With base "content", "scenes/main.json" becomes "content/scenes/main.json" and "../saves"
// becomes "saves". The path is tidied as text only, so it need not exist. An empty base, as for a
// settings file named without a folder, leaves the path relative to the working directory.
std::string resolve(const std::string& base, const std::string& p) {
    if (p.empty() || base.empty() || std::filesystem::path(p).is_absolute()) return p;
    return (std::filesystem::path(base) / p).lexically_normal().string();
}
}  // namespace

SettingsFileResult parse_settings_text(const std::string& text, const std::string& label,
                                       const std::string& base_dir) {
    SettingsFileResult r;
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        r.error = label + ": not valid JSON";
        return r;
    }
    if (!doc.is_object()) {
        r.error = label + ": expected a JSON object";
        return r;
    }
    // Returns a copy of the result, with the warnings gathered so far, so a branch can record its
    // error and leave in one statement.
    auto fail = [&](const std::string& key, const std::string& why) {
        r.error = label + ": " + key + ": " + why;
        return r;
    };
    RepeatedKeys repeats;
    json::sax_parse(text, &repeats);
    for (auto& key : repeats.repeated)
        r.warnings.push_back(label + ": " + key + ": written more than once; the last value is used");
    SettingsFile& s = r.settings;
    // The document iterates in sorted key order, so with several bad keys the error names the
    // first by name, not the first in the file.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "platform") {
            // Only the check needs the id; the setting is kept as text.
            PlatformId id;
            if (!v.is_string() || !parse_platform(v.get<std::string>(), id))
                return fail(key, "expected \"desktop\", \"web\" or \"android\"");
            s.platform = v.get<std::string>();
        } else if (key == "package_build") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            s.package_build = v.get<bool>();
        } else if (key == "data_dir" || key == "scene" || key == "title") {
            // The type is tested first because get<std::string>() throws on a value that is not a
            // string.
            if (!v.is_string() || v.get<std::string>().empty())
                return fail(key, "expected a non-empty string");
            std::string str = v.get<std::string>();
            if (key != "title" && holds_nul(str)) return fail(key, kHoldsNul);
            if (key == "data_dir") s.data_dir = resolve(base_dir, str);
            if (key == "scene") s.scene = resolve(base_dir, str);
            if (key == "title") s.title = str;
        } else if (key == "renderer") {
            if (!v.is_string() ||
                (v.get<std::string>() != "software" && v.get<std::string>() != "accelerated"))
                return fail(key, "expected \"software\" or \"accelerated\"");
            s.renderer = v.get<std::string>();
        } else if (key == "raster_cache") {
            // A folder, or false for none.
            if (v.is_boolean() && !v.get<bool>()) {
                // Set but empty means no cache, which differs from unset, where the file says
                // nothing. true is neither a folder nor false and fails below.
                s.raster_cache = std::string();
            } else if (v.is_string() && !v.get<std::string>().empty()) {
                if (holds_nul(v.get<std::string>())) return fail(key, kHoldsNul);
                s.raster_cache = resolve(base_dir, v.get<std::string>());
            } else {
                return fail(key, "expected a folder or false");
            }
        } else if (key == "window") {
            if (!v.is_object()) return fail(key, "expected { \"width\": W, \"height\": H }");
            // Either side may be left out; its field then stays unset.
            for (auto w = v.begin(); w != v.end(); ++w) {
                const json& n = w.value();
                if (w.key() != "width" && w.key() != "height")
                    return fail("window/" + w.key(), "unknown key");
                // The range is checked as long long before narrowing to int: 4294967360 would
                // otherwise turn into 64 and pass. A number written as 1600.0 is not an integer to
                // the parser and is refused.
                if (!n.is_number_integer() || n.get<long long>() < 64 || n.get<long long>() > 16384)
                    return fail("window/" + w.key(), "expected a whole number of pixels from 64 to 16384");
                (w.key() == "width" ? s.window_width : s.window_height) = n.get<int>();
            }
        } else if (key == "services") {
            if (!v.is_object()) return fail(key, "expected { \"name\": \"text\", ... }");
            for (auto e = v.begin(); e != v.end(); ++e) {
                if (!e.value().is_string()) return fail("services/" + e.key(), "expected a string");
                s.services[e.key()] = e.value().get<std::string>();
                // Unlike a value that is not a string, which fails the whole file, a doubtful one
                // is already stored and only adds a warning.
                if (std::string why = check_service_setting(e.key(), s.services[e.key()]); !why.empty())
                    r.warnings.push_back(label + ": services/" + e.key() + ": " + why);
            }
        } else {
            // A newer build's key: keep going, but say so.
            r.warnings.push_back(label + ": " + key + ": unknown key; it is ignored");
        }
    }
    return r;
}

SettingsFileResult read_settings_file(const std::string& path) {
    std::string text, why;
    if (!read_bounded_file(path, kSettingsMaxBytes, text, why)) {
        SettingsFileResult r;
        r.error = path + ": cannot read the settings file: " + why;
        return r;
    }
    return parse_settings_text(text, path, std::filesystem::path(path).parent_path().string());
}

}  // namespace lk
