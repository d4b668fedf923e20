#include "platform/services/null_services.h"

#include "platform/log/log.h"

namespace lk {

void LoggingHost::SyncFiles() {
    log::debug("host: SyncFiles");
}
void LoggingHost::gd_ad_fun() {
    log::debug("host: gd_ad_fun");
}
void LoggingHost::gd_mid_ad_fun() {
    log::debug("host: gd_mid_ad_fun");
}
void LoggingHost::send_message_fun(const std::string& object, const std::string& name,
                                   const std::string& value) {
    log::debug("host: send_message_fun(" + object + ", " + name + ", " + value + ")");
}
void LoggingHost::gd_RV_ad_fun() {
    log::debug("host: gd_RV_ad_fun");
}

void UnsupportedHttp::get(const Request& request, Done done) {
    log::debug("http get not supported on this build: " + redact_url(request.url));
    if (!done) return;
    Response r;
    r.error = "not supported on this build";
    // Queued rather than called, so done never runs inside get; the response goes out with ok
    // false and status 0.
    queue_.push_back([done = std::move(done), r] { done(r); });
}

void NoAds::no_ad(const char* what, const std::string& network, AdFormat format, const std::string& unit,
                  std::function<void(AdOutcome)> done) {
    log::debug("ads: no ad network on " + where_ + ": " + what + " " + network + " " + to_string(format) +
               " " + unit);
    // An empty function is not queued, since calling it later would throw.
    if (done) queue_.push_back([done = std::move(done)] { done(AdOutcome::failed); });
}

void NoAds::initialize(const std::string& network, std::function<void(bool)> done) {
    log::debug("ads: no ad network on " + where_ + ": initialize " + network);
    if (done) queue_.push_back([done = std::move(done)] { done(false); });
}

void NoAds::load(const std::string& network, AdFormat format, const std::string& unit,
                 std::function<void(AdOutcome)> done) {
    no_ad("load", network, format, unit, std::move(done));
}

void NoAds::show(const std::string& network, AdFormat format, const std::string& unit,
                 std::function<void(AdOutcome)> done) {
    no_ad("show", network, format, unit, std::move(done));
}

}  // namespace lk
