#pragma once
// Services for a build that lacks them, shared by every backend: no ad network, no HTTP, and a host
// bridge that only logs. Answers still arrive on a later frame, through the backend's queue of
// deliveries, the way real ones would.
#include <deque>
#include <functional>
#include <string>

#include "platform/services/ad_networks.h"
#include "platform/services/host_bridge.h"
#include "platform/services/http.h"

namespace lk {

// Answers run at the start of a later frame, on the main thread.
using DeliveryQueue = std::deque<std::function<void()>>;

// Only the web build has a host page; elsewhere each call becomes a debug line.
class LoggingHost final : public HostBridge {
public:
    void SyncFiles() override;
    void gd_ad_fun() override;
    void gd_mid_ad_fun() override;
    void send_message_fun(const std::string& object, const std::string& name,
                          const std::string& value) override;
    void gd_RV_ad_fun() override;
};

// Every request fails on a later frame.
class UnsupportedHttp final : public Http {
public:
    explicit UnsupportedHttp(DeliveryQueue& queue) : queue_(queue) {}
    void get(const Request& request, Done done) override;

private:
    DeliveryQueue& queue_;
};

// A build that carries no ad network: every load and show answers failed on a later frame. `where`
// names the build in the debug lines ("this build", "the web page").
class NoAds final : public AdNetworks {
public:
    explicit NoAds(DeliveryQueue& queue, std::string where = "this build")
        : queue_(queue), where_(std::move(where)) {}
    void initialize(const std::string& network, std::function<void(bool)> done) override;
    void hide(const std::string&, AdFormat) override {}
    void watch_app_state(std::function<void(bool)>) override {}
    void load(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void show(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;

private:
    void no_ad(const char* what, const std::string& network, AdFormat format, const std::string& unit,
               std::function<void(AdOutcome)> done);
    DeliveryQueue& queue_;
    std::string where_;
};

}  // namespace lk
