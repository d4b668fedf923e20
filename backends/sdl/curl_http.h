#pragma once
// HTTP GETs with libcurl's multi interface: get() only registers a transfer; poll(), once a frame on
// the main thread, moves every transfer on without waiting and answers those that ended. Peers are
// verified (TLS certificate and host name), only http and https are spoken, bodies are capped.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/services/http.h"

typedef void CURL;
typedef void CURLM;

namespace lk::sdl {

class CurlHttp final : public Http {
public:
    CurlHttp();
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void get(const Request& request, Done done) override;
    // Never blocks: runs the answers of the transfers that have ended.
    void poll();
    std::size_t in_flight() const { return transfers_.size(); }

    // An extra certificate bundle to trust (a test's own TLS server); "" : the system's.
    std::string ca_file;

    struct Transfer;  // one request in flight

private:
    // Opens libcurl and its multi handle on the first request; false when it cannot.
    bool start();

    CURLM* multi_ = nullptr;
    bool started_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::function<void()>> failed_to_start_;
};

}  // namespace lk::sdl
