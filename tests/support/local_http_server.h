/*
 * The constructor binds a socket and starts a thread that accepts connections and gives each one
 * its own worker, so a held or late answer doesn't block the others. A worker reads the request,
 * logs its first line, copies the matching answer under the mutex, waits if told to, then sends
 * and closes. Tests add routes and read the log from their own thread through the same mutex.
 * Destruction ends the waits and joins the threads.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: each path has a canned answer, optionally sent late
// or held until the test lets it go. Runs on its own thread; one request per connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lk::test {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string content_type = "application/json";
        std::string body;
        int delay_ms = 0;           // wait this long before answering
        bool held = false;          // wait until release()
        std::string location = "";  // sent as the Location header when set
    };

    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side don't clash;
        // getsockname() then reads back which one it was.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because serve() polls fd_ at once.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ ends the accept loop and cuts delays short, and release() wakes
    // held answers. Joining thread_ before the loop means workers_ can no longer grow while it is
    // walked.
    ~LocalHttpServer() {
        stop_ = true;
        release();
        thread_.join();
        for (auto& t : workers_)
            t.join();
        ::close(fd_);
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Answers requests whose path (before any query) starts with `prefix`.
    void route(const std::string& prefix, Answer answer) {
        std::lock_guard<std::mutex> l(mutex_);
        routes_[prefix] = std::move(answer);
    }
    // Lasts for the server's lifetime: released_ is never reset, so held answers requested later
    // go out without waiting.
    void release() {
        std::lock_guard<std::mutex> l(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    // Request lines seen so far ("GET /path?query HTTP/1.1").
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> l(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms timeout lets the loop notice stop_ even when nobody connects.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            workers_.emplace_back([this, c] { answer(c); });
        }
    }

    void answer(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        std::string line = req.substr(0, req.find("\r\n"));
        // Skips the four characters of "GET " and stops at the next space; a query stays on, which
        // does no harm to a prefix match.
        std::string path = line.size() > 4 ? line.substr(4, line.find(' ', 4) - 4) : "";
        Answer a{404, "text/plain", "no route", 0, false, ""};
        {
            std::lock_guard<std::mutex> l(mutex_);
            requests_.push_back(line);
            std::size_t best = 0;
            for (auto& [prefix, ans] : routes_)
                if (path.rfind(prefix, 0) == 0 && prefix.size() >= best) {
                    best = prefix.size();
                    a = ans;
                }
        }
        if (a.delay_ms > 0) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.delay_ms);
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (a.held) {
            std::unique_lock<std::mutex> l(mutex_);
            cv_.wait(l, [this] { return released_ || stop_.load(); });
        }
        std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: " + a.content_type +
                           "\r\nContent-Length: " + std::to_string(a.body.size()) +
                           (a.location.empty() ? "" : "\r\nLocation: " + a.location) +
                           "\r\nConnection: close\r\n\r\n";
        std::string all = head + a.body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            // send() may take part of the data, hence the loop; MSG_NOSIGNAL turns a client that
            // hung up into an error instead of a SIGPIPE that would end the test process.
            ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::map<std::string, Answer> routes_;
    // Filled before any delay or hold, so a test can see a request that is still waiting for its
    // answer.
    std::vector<std::string> requests_;
};

}  // namespace lk::test
