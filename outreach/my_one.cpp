/*
 * Starts the push service with the application id, then asks for the notification and internet
 * permissions that are not yet granted. The id is taken from the settings before Initialize passes
 * it on, and the log levels are set before that too.
 */
#include "outreach/my_one.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

namespace {
constexpr const char* kDefaultAppId = "5eb5a37e-b458-11e3-ac11-000c2940e62c";
constexpr const char* kNotifications = "android.permission.POST_NOTIFICATIONS";
constexpr const char* kInternet = "android.permission.INTERNET";
}  // namespace

void MyOne::reflect(lk::Reflector<MyOne>& r) {
    r.op("Initialize", &MyOne::Initialize);
}

void MyOne::reset_class_state() {
    // Drops an id taken from the settings, which on_start would otherwise use as its fallback the
    // next time.
    appId = kDefaultAppId;
}

void MyOne::on_start() {
    appId = world().settings().service("push.app_id", appId);
    auto& push = world().platform().push();
    push.set_log_level(lk::PushService::Level::info);
    push.set_alert_level(lk::PushService::Level::fatal);
    Initialize();
    auto& device = world().platform().device();
    bool granted = device.permission_granted(kNotifications);
    lk::log::debug(std::string("permission_enabled") + (granted ? "True" : "False"));
    if (!granted) device.request_permission(kNotifications);
    if (!device.permission_granted(kInternet)) device.request_permission(kInternet);
}

void MyOne::Initialize() {
    lk::log::debug("Initializing with appId <b>" + appId + "</b>");
    world().platform().push().initialize(appId);
}
