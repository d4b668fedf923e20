#pragma once
// Services of the device itself.
#include <string>

#include "platform/math/vec.h"

namespace lk {

class Device {
public:
    virtual ~Device() = default;
    virtual void open_url(const std::string& address) = 0;
    virtual void vibrate() = 0;
    virtual void quit() = 0;
    // The cursor image (a file path; "" restores the system arrow) with its hot spot in image pixels.
    virtual void set_cursor(const std::string& image, Vec2 hot_spot) = 0;
    // Pixels of the area the game is drawn in (the letterboxed view on the desktop).
    virtual Vec2 screen_size() = 0;
    virtual std::string application_id() = 0;
    // Local wall-clock time, in seconds since the epoch (the app-open ad's expiry reads it).
    virtual double local_time();
    // Runtime permissions by platform name ("android.permission.POST_NOTIFICATIONS"). Platforms
    // without them grant everything; a request answers nothing.
    virtual bool permission_granted(const std::string& permission);
    virtual void request_permission(const std::string& permission);
};

}  // namespace lk
