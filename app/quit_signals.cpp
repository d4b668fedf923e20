#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace lk {

#if defined(__EMSCRIPTEN__)
// The browser ends a page its own way.
void install_quit_signals() {}
int quit_signal() {
    return 0;
}
#else
namespace {

std::atomic<int> g_signal{0};
int g_wake[2] = {-1, -1};

extern "C" void on_quit_signal(int sig) {
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, sig)) _exit(128 + sig);
    char c = 1;
    // Only async-signal-safe calls here: the watchdog does the rest.
    [[maybe_unused]] ssize_t n = ::write(g_wake[1], &c, 1);
}

void watchdog() {
    char c;
    while (::read(g_wake[0], &c, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuitGraceMs));
    // The frame loop had its chance to stop and return; a frame that runs on is cut short here.
    _exit(128 + g_signal.load());
}

}  // namespace

void install_quit_signals() {
    // Once per process: a forked copy needs its own watchdog, threads are not forked.
    static pid_t installed_in = 0;
    if (installed_in == ::getpid()) return;
    installed_in = ::getpid();
    if (::pipe(g_wake) != 0) return;
    ::fcntl(g_wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(g_wake[1], F_SETFD, FD_CLOEXEC);
    std::thread(watchdog).detach();
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Installed before any library starts, so a library that takes these signals only when nobody
    // has (SDL does so) leaves them to us.
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

int quit_signal() {
    return g_signal.load();
}
#endif

}  // namespace lk
