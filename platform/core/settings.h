#pragma once
// Run-time settings that platform branches read at each call, so tests can take every branch.
#include <map>
#include <string>

namespace lk {

enum class PlatformId { desktop, web, android };

struct Settings {
    PlatformId platform = PlatformId::desktop;
    bool package_build = false;
    std::string data_dir;  // per-application data folder; empty: the backend's default
    // Build settings of the services by name ("ads.test_device_id", "remote_table.host", ...): ad
    // units, identifiers, endpoints, store links, switches of the stand-in networks.
    std::map<std::string, std::string> services;

    // The named service setting, or `fallback` when it is not set.
    std::string service(const std::string& key, const std::string& fallback) const {
        auto it = services.find(key);
        return it == services.end() ? fallback : it->second;
    }

    bool is_web() const { return platform == PlatformId::web; }
    bool is_android() const { return platform == PlatformId::android; }
};

// "desktop" | "web" | "android"; false on anything else.
bool parse_platform(const std::string& name, PlatformId& out);
const char* platform_name(PlatformId id);

}  // namespace lk
