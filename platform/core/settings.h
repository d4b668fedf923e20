#pragma once
// Run-time settings that platform branches read at each call, so tests can take every branch.
#include <string>

namespace lk {

enum class PlatformId { desktop, web, android };

struct Settings {
    PlatformId platform = PlatformId::desktop;
    bool package_build = false;
    std::string data_dir;  // per-application data folder; empty: the backend's default

    bool is_web() const { return platform == PlatformId::web; }
    bool is_android() const { return platform == PlatformId::android; }
};

// "desktop" | "web" | "android"; false on anything else.
bool parse_platform(const std::string& name, PlatformId& out);
const char* platform_name(PlatformId id);

}  // namespace lk
