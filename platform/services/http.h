#pragma once
// One HTTP GET, completed on a later frame on the main thread; the frame never waits for it.
// `ok` means a 2xx answer whose body arrived whole; anything else carries a short `error`
// ("timed out", "too large", "HTTP 404", the transport's reason).
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace lk {

class Http {
public:
    virtual ~Http() = default;
    struct Request {
        // An address alone is a request with the defaults.
        Request(std::string u = {}) : url(std::move(u)) {}
        Request(const char* u) : url(u) {}
        std::string url;
        double timeout_seconds = 20;
        std::size_t max_bytes = 4u << 20;  // a longer body fails as "too large"
    };
    struct Response {
        bool ok = false;
        int status = 0;
        std::string body;
        std::string error;
    };
    using Done = std::function<void(const Response&)>;
    virtual void get(const Request& request, Done done) = 0;
};

// The address with every query value hidden ("?key=***"), for log lines: queries carry access keys.
std::string redact_url(const std::string& url);

}  // namespace lk
