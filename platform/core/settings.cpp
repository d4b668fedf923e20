/*
 * Maps platform names to PlatformId values and back; names must match exactly, and any other text
 * makes parse_platform return false with `out` left as it was.
 */
#include "platform/core/settings.h"

namespace lk {

bool parse_platform(const std::string& name, PlatformId& out) {
    if (name == "desktop") {
        out = PlatformId::desktop;
    } else if (name == "web") {
        out = PlatformId::web;
    } else if (name == "android") {
        out = PlatformId::android;
    } else {
        return false;
    }
    return true;
}

const char* platform_name(PlatformId id) {
    switch (id) {
        case PlatformId::web:
            return "web";
        case PlatformId::android:
            return "android";
        default:
            return "desktop";
    }
}

}  // namespace lk
