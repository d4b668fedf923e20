// The settings file's reader on any text: it is read or refused naming the file and key, never a crash.
// What it reads holds within its limits, and the same text always reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings_file.h"
#include "quiet_log.h"

namespace {

bool same(const lk::SettingsFileResult& a, const lk::SettingsFileResult& b) {
    const lk::SettingsFile &x = a.settings, &y = b.settings;
    return a.error == b.error && a.warnings == b.warnings && x.platform == y.platform &&
           x.package_build == y.package_build && x.data_dir == y.data_dir &&
           x.window_width == y.window_width && x.window_height == y.window_height && x.title == y.title &&
           x.scene == y.scene && x.renderer == y.renderer && x.raster_cache == y.raster_cache &&
           x.services == y.services;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (fuzz::quiet_log(), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string label = "fuzz.json";
    lk::SettingsFileResult r = lk::parse_settings_text(text, label, "/base");
    if (!same(r, lk::parse_settings_text(text, label, "/base"))) std::abort();
    // Every message names the file.
    if (!r.ok() && !starts_with(r.error, label + ": ")) std::abort();
    for (auto& w : r.warnings)
        if (!starts_with(w, label + ": ")) std::abort();
    if (!r.ok()) return 0;
    const lk::SettingsFile& s = r.settings;
    for (auto side : {s.window_width, s.window_height})
        if (side && (*side < 64 || *side > 16384)) std::abort();
    for (auto path : {s.data_dir, s.scene, s.title})
        if (path && path->empty()) std::abort();
    // A NUL would make the system open another path than the one read.
    for (auto path : {s.data_dir, s.scene, s.raster_cache})
        if (path && path->find('\0') != std::string::npos) std::abort();
    if (s.renderer && *s.renderer != "software" && *s.renderer != "accelerated") std::abort();
    return 0;
}
