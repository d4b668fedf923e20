/*
 * Runs HTTP GETs side by side without blocking the caller. A request becomes a Transfer owned by a
 * map under its curl handle; each poll moves them all on, takes out those that ended, and either
 * sends them on to a redirect target or turns the outcome into a Response. Callbacks run from
 * poll, even for requests that failed to start, so a caller never gets its answer before get() has
 * returned.
 */
#include "backends/sdl/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include "backends/sdl/libraries.h"
#include "platform/log/log.h"

namespace lk::sdl {

namespace {
// The loaded library; called only where a handle exists, so it was opened.
const HttpLibrary& curl() {
    return *http_library();
}
}  // namespace

// curl holds raw pointers to this object and its error buffer, so it has to keep its address while
// in flight; moving the unique_ptr between owners does not change that. The easy handle must have
// left the multi handle before the destructor cleans it up.
struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    Done done;
    std::string url;
    std::string body;
    std::size_t max_bytes = 0;
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline;
    bool too_large = false;
    std::string logged_url;  // without query values: they may hold keys
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl().easy_cleanup(easy);
    }
};

namespace {

constexpr int kMaxRedirects = 5;

// Caps the body as it arrives: with a limit of 1000 and 900 bytes held, a block of 200 is refused
// whole. The flag lets poll() tell this stop from a real write error.
std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    std::size_t n = size * count;
    if (t->body.size() + n > t->max_bytes) {
        t->too_large = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// An address's scheme, host and port, as libcurl reads them; "" when it cannot read the address.
std::string origin_of(const std::string& url) {
    CURLU* u = curl().url();
    if (!u) return "";
    std::string out;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    // Asking for the default port makes an https address without a port equal to the same one with
    // 443. The three strings start as null, so they can be freed below whichever call failed.
    if (curl().url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl().url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl().url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        out = std::string(scheme) + "://" + host + ":" + port;
    curl().free(scheme);
    curl().free(host);
    curl().free(port);
    curl().url_cleanup(u);
    return out;
}

long remaining_ms(const CurlHttp::Transfer& t) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - std::chrono::steady_clock::now());
    // curl takes a timeout of 0 as no limit, so a deadline already passed still gives 1 ms.
    return std::max<long>(1, static_cast<long>(left.count()));
}

}  // namespace

// libcurl is opened with the first request: most runs make none before the title is up.
CurlHttp::CurlHttp() = default;

// Tries once; after a failure later requests are refused without loading the library again.
bool CurlHttp::start() {
    if (multi_) return true;
    if (started_) return false;
    started_ = true;
    if (http_library()) multi_ = curl().multi_init();
    if (!multi_) log::error("http: libcurl could not start; every request will fail");
    return multi_ != nullptr;
}

// Handles leave the multi handle first, then are cleaned up with their transfers, and the multi
// handle goes last. Requests still open are dropped without an answer.
CurlHttp::~CurlHttp() {
    for (auto& [easy, t] : transfers_)
        curl().multi_remove_handle(multi_, easy);
    transfers_.clear();
    if (multi_) curl().multi_cleanup(multi_);
}

void CurlHttp::get(const Request& request, Done done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->url = request.url;
    t->max_bytes = request.max_bytes;
    t->logged_url = redact_url(request.url);
    t->easy = start() ? curl().easy_init() : nullptr;
    if (!t->easy) {
        Response r;
        r.error = "the HTTP client could not start";
        auto d = std::move(t->done);
        // The failure is queued for the next poll() rather than reported here, so callers see one
        // order of events whether or not the request starts.
        failed_to_start_.push_back([d, r] {
            if (d) d(r);
        });
        return;
    }
    CURL* e = t->easy;
    // Zero or negative timeouts become 1 ms, again because 0 would switch the limit off. The
    // deadline covers the whole request, redirects included.
    auto timeout_ms = static_cast<long>(std::max(0.001, request.timeout_seconds) * 1000);
    t->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    curl().easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one at a time, and only within the origin asked: an answer from
    // another host, or over plain http where https was asked, is no answer from the server meant.
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.empty()) curl().easy_setopt(e, CURLOPT_CAINFO, ca_file.c_str());
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout_ms, 10000L));
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(e, CURLOPT_USERAGENT, "Latchkey");
    // This refuses a body whose announced length is too big before it is read; write_body catches
    // those that announce none.
    curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, write_body);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (curl().multi_add_handle(multi_, e) != CURLM_OK) {
        Response r;
        r.error = "the HTTP client refused the request";
        auto d = std::move(t->done);
        failed_to_start_.push_back([d, r] {
            if (d) d(r);
        });
        return;
    }
    log::debug("http get " + t->logged_url);
    transfers_.emplace(e, std::move(t));
}

void CurlHttp::poll() {
    // The list is emptied before its functions run, since one of them may call get() and queue a
    // new failure, which then waits for the next poll.
    auto early = std::move(failed_to_start_);
    failed_to_start_.clear();
    for (auto& fn : early)
        fn();
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl().multi_perform(multi_, &running);
    std::vector<std::function<void()>> answers;
    int left = 0;
    while (CURLMsg* m = curl().multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* e = m->easy_handle;
        // The message belongs to the multi handle and may not outlive the removal below, so its
        // handle and result are copied out first.
        CURLcode code = m->data.result;
        auto it = transfers_.find(e);
        curl().multi_remove_handle(multi_, e);
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);

        Response r;
        long status = 0;
        curl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        char* location = nullptr;
        // curl gives the target as an absolute address even if the server sent a relative one. A
        // 3xx answer without a target, such as 304, falls through and is reported as an HTTP
        // error.
        if (code == CURLE_OK && status >= 300 && status <= 399)
            curl().easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
        if (location && !t->too_large) {
            std::string next = location;
            // The empty check matters because two unreadable addresses would otherwise compare as
            // the same origin.
            if (origin_of(next).empty() || origin_of(next) != origin_of(t->url)) {
                r.error = "redirected to another origin (" + redact_url(next) + ")";
            } else if (++t->redirects > kMaxRedirects) {
                // Five redirects are followed; the sixth raises the count to 6 and ends the
                // request.
                r.error = "too many redirects";
            } else {
                t->url = next;
                // The redirect's own body must neither precede the real one nor count towards its
                // limit.
                t->body.clear();
                curl().easy_setopt(e, CURLOPT_URL, t->url.c_str());
                // Each hop gets only the time left: 3 s into a 10 s request, the next hop has
                // about 7000 ms.
                curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, remaining_ms(*t));
                if (curl().multi_add_handle(multi_, e) == CURLM_OK) {
                    transfers_.emplace(e, std::move(t));
                    continue;
                }
                r.error = "the HTTP client refused the request";
            }
            log::debug("http get " + t->logged_url + ": " + r.error);
            answers.push_back([done = std::move(t->done), r = std::move(r)] {
                if (done) done(r);
            });
            continue;
        }
        // Size is checked first, because a transfer stopped by write_body also carries a curl
        // error code.
        if (t->too_large || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "too large";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = "timed out";
        } else if (code != CURLE_OK) {
            r.error = t->error[0] ? t->error : curl().easy_strerror(code);
        } else if (status < 200 || status > 299) {
            r.error = "HTTP " + std::to_string(status);
            // The body of an error status is passed on too, so the caller can read what the server
            // said.
            r.body = std::move(t->body);
        } else {
            r.ok = true;
            r.body = std::move(t->body);
        }
        if (!r.ok) log::debug("http get " + t->logged_url + ": " + r.error);
        // The callback and response are moved into the closure, as the transfer and its handle are
        // destroyed at the end of this round.
        answers.push_back([done = std::move(t->done), r = std::move(r)] {
            if (done) done(r);
        });
    }
    // Answers run after the bookkeeping, so one may start a new request.
    for (auto& a : answers)
        a();
}

}  // namespace lk::sdl
