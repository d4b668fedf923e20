/*
 * Runs the curl-based HTTP client against real servers on the loopback address: a small local one
 * for redirects, limits and timing, and an openssl child process for TLS. A call to get() returns
 * before the answer is there, and the callback runs from poll(), so somebody has to keep polling;
 * fetch does this for every test except the one about polling itself. Failures arrive through the
 * same callback, as a response with ok false and an error text. The TLS test is skipped where the
 * openssl tool cannot be started.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "backends/sdl/curl_http.h"
#include "support/local_http_server.h"

using lk::Http;
using lk::sdl::CurlHttp;
using lk::test::LocalHttpServer;

namespace {

// Polls until the answer comes (or ten seconds of wall-clock pass).
Http::Response fetch(CurlHttp& http, Http::Request request) {
    // The callback writes to these locals, so a client whose request got no answer here must not
    // be polled again after the return.
    Http::Response got;
    bool done = false;
    http.get(request, [&](const Http::Response& r) {
        got = r;
        done = true;
    });
    // The steady clock is not moved by changes to the system time, so the limit holds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal assertion needs a function that returns void, so this one records the failure and an
    // empty response is returned.
    EXPECT_TRUE(done) << "no answer for " << request.url;
    return got;
}

TEST(CurlHttp, RedirectsAreFollowedOnlyWithinTheOriginAsked) {
    LocalHttpServer server, elsewhere;
    std::string port = server.origin().substr(server.origin().rfind(':'));
    server.route("/target", {200, "application/json", "{\"here\":1}"});
    server.route("/relative", {302, "text/plain", "", 0, false, "/target"});
    // This leads to /relative and from there to /target, so one request covers two redirects, an
    // absolute and a relative one.
    server.route("/absolute", {301, "text/plain", "", 0, false, server.origin() + "/relative"});
    // The same server and port under another host name. Origins are compared by name, so this
    // counts as foreign although it would reach the same machine.
    server.route("/other_host", {302, "text/plain", "", 0, false, "http://localhost" + port + "/target"});
    server.route("/other_port", {302, "text/plain", "", 0, false, elsewhere.origin() + "/target"});
    server.route("/other_scheme", {302, "text/plain", "", 0, false, "https://127.0.0.1" + port + "/target"});
    // It stays within its origin, so the limit on the number of redirects is what has to end it.
    server.route("/loop", {302, "text/plain", "", 0, false, "/loop"});
    elsewhere.route("/target", {200, "application/json", "{\"elsewhere\":1}"});
    struct Case {
        const char* path;
        std::string error;  // "" : the target's answer
    };
    for (const Case& c :
         {Case{"/relative", ""}, Case{"/absolute", ""},
          Case{"/other_host", "redirected to another origin (http://localhost" + port + "/target)"},
          Case{"/other_port", "redirected to another origin (" + elsewhere.origin() + "/target)"},
          Case{"/other_scheme", "redirected to another origin (https://127.0.0.1" + port + "/target)"},
          Case{"/loop", "too many redirects"}}) {
        SCOPED_TRACE(c.path);
        CurlHttp http;
        Http::Response r = fetch(http, server.origin() + c.path);
        EXPECT_EQ(r.ok, c.error.empty());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.body, c.error.empty() ? "{\"here\":1}" : "");
    }
    // The empty request log shows that the client refused before contacting the other server, not
    // after reading its answer.
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(CurlHttp, AnswersByStatusSizeAndTime) {
    LocalHttpServer server;
    server.route("/good", {200, "application/json", "{\"a\":1}"});
    server.route("/missing", {404, "application/json", "{\"error\":{\"code\":404}}"});
    // Three times the limit of 100000 bytes set below.
    server.route("/huge", {200, "application/json", std::string(300000, 'x')});
    // The answer is held back for three seconds, well past the timeout of half a second.
    server.route("/slow", {200, "application/json", "{}", 3000});
    struct Case {
        const char* path;
        bool ok;
        int status;
        std::string error;
        bool body_kept;
    };
    for (const Case& c :
         {Case{"/good", true, 200, "", true}, Case{"/missing", false, 404, "HTTP 404", true},
          Case{"/huge", false, 200, "too large", false}, Case{"/slow", false, 0, "timed out", false}}) {
        SCOPED_TRACE(c.path);
        CurlHttp http;
        Http::Request req(server.origin() + c.path);
        req.max_bytes = 100000;
        req.timeout_seconds = 0.5;
        Http::Response r = fetch(http, req);
        EXPECT_EQ(r.ok, c.ok);
        // A status of 0 in the table means that the status is not checked for that case.
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        }
        EXPECT_EQ(r.error, c.error);
        // An HTTP error keeps its body, so a caller can read the details in it, whereas an answer
        // over the size limit is dropped whole.
        EXPECT_EQ(!r.body.empty(), c.body_kept);
        // Whatever the outcome, a finished request must no longer count as running.
        EXPECT_EQ(http.in_flight(), 0u);
    }
}

TEST(CurlHttp, OnlyWebAddressesAreFetched) {
    CurlHttp http;
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        // A refusal is delivered like any other answer; without one, fetch itself would fail the
        // test.
        Http::Response r = fetch(http, Http::Request(url));
        EXPECT_FALSE(r.ok) << url;
        EXPECT_FALSE(r.error.empty()) << url;
        EXPECT_TRUE(r.body.empty()) << url;
    }
}

TEST(CurlHttp, AnswersComeOnlyFromPollAndNeverHoldItUp) {
    LocalHttpServer server;
    // The last flag makes the server hold its answer until release() is called.
    server.route("/held", {200, "application/json", "{\"late\":true}", 0, true});
    CurlHttp http;
    bool done = false;
    http.get(server.origin() + "/held", [&](const Http::Response&) { done = true; });
    // The server holds its answer: polls keep returning at once, with nothing delivered.
    for (int i = 0; i < 50; ++i) {
        // Fifty rounds with 2 ms of sleep give the client at least 100 ms in which a premature
        // answer would show.
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(done);
    server.release();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until)
        http.poll();
    EXPECT_TRUE(done);
}

// A TLS server with a certificate of its own, made for the test by the openssl tool.
struct TlsServer {
    // Stays -1 until a child is forked, which tells the destructor that there is nothing to stop.
    pid_t pid = -1;
    int port = 0;
    std::string cert;
    bool start(const std::string& dir) {
        cert = dir + "/cert.pem";
        std::string key = dir + "/key.pem";
        // The certificate is self-signed and lists the IP address as an alternative name, because
        // the test connects by address and the name check needs a match.
        std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
            "subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return false;
        // Binding to port 0 lets the system choose a free port. The number is read back and the
        // socket closed, so that the child can listen there.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::close(probe);
        pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // From here the child becomes the openssl server. If the tool cannot be run, it leaves
            // through _exit, so the exit handlers inherited from the test program do not run in
            // it.
            std::string accept = "127.0.0.1:" + std::to_string(port);
            ::execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(),
                     "-key", key.c_str(), "-www", "-quiet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The child needs time to start listening, so the connection is tried up to 200 times, 20
        // ms apart, or about four seconds. Each try uses a new socket, since one whose connect
        // failed cannot be relied on again.
        for (int i = 0; i < 200; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            a.sin_port = htons(static_cast<uint16_t>(port));
            bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Also covers a start that gave up after the fork. Waiting for the child keeps it from staying
    // behind as a zombie.
    ~TlsServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST(CurlHttp, TlsPeersAreVerified) {
    // The process id keeps test runs at the same time out of each other's files.
    std::string dir = ::testing::TempDir() + "/latchkey_tls_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    TlsServer server;
    if (!server.start(dir)) GTEST_SKIP() << "the openssl tool could not start a test server";
    std::string url = "https://127.0.0.1:" + std::to_string(server.port) + "/";
    {
        CurlHttp http;
        Http::Response r = fetch(http, Http::Request(url));
        EXPECT_FALSE(r.ok) << "a certificate nobody vouches for is refused";
        // The handshake fails before any HTTP is exchanged, so there is no status to report.
        EXPECT_EQ(r.status, 0);
    }
    {
        CurlHttp http;
        // A self-signed certificate is its own issuer, so naming it as the authority is enough for
        // the same server to be accepted.
        http.ca_file = server.cert;
        Http::Response r = fetch(http, Http::Request(url));
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.status, 200);
    }
}

}  // namespace
