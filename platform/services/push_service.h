#pragma once
// The push-notification service. Nothing is installed here: every build uses the stand-in, which
// keeps what it was told and logs it.
#include <string>

namespace lk {

class PushService {
public:
    enum class Level { none, fatal, error, warn, info, debug, verbose };
    virtual ~PushService() = default;
    virtual void set_log_level(Level level) = 0;
    virtual void set_alert_level(Level level) = 0;
    virtual void initialize(const std::string& app_id) = 0;
};

class PushStandIn final : public PushService {
public:
    void set_log_level(Level level) override { log_level = level; }
    void set_alert_level(Level level) override { alert_level = level; }
    void initialize(const std::string& app_id) override;
    Level log_level = Level::warn, alert_level = Level::none;
    std::string app_id;  // "" until initialised
};

}  // namespace lk
