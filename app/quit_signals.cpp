#include "app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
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
// What ends a frame that runs on: a timer, so no thread is started for it (a process with a second
// thread pays for locks in every stream read and allocation of its start); a thread where there is none.
timer_t g_grace{};
bool g_have_timer = false;
int g_wake[2] = {-1, -1};

extern "C" void on_grace_over(int) {
    _exit(128 + g_signal.load());
}

extern "C" void on_quit_signal(int sig) {
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, sig)) _exit(128 + sig);
    // Only async-signal-safe calls here.
    if (g_have_timer) {
        itimerspec grace{};
        grace.it_value.tv_sec = kQuitGraceMs / 1000;
        grace.it_value.tv_nsec = static_cast<long>(kQuitGraceMs % 1000) * 1000000L;
        if (::timer_settime(g_grace, 0, &grace, nullptr) != 0) _exit(128 + sig);
        return;
    }
    char c = 1;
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

bool start_grace_timer() {
    struct sigaction over {};
    over.sa_handler = on_grace_over;
    sigemptyset(&over.sa_mask);
    if (::sigaction(SIGALRM, &over, nullptr) != 0) return false;
    sigevent ev{};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGALRM;
    return ::timer_create(CLOCK_MONOTONIC, &ev, &g_grace) == 0;
}

}  // namespace

void install_quit_signals() {
    // Once per process: a forked copy needs its own timer or watchdog, neither is forked.
    static pid_t installed_in = 0;
    if (installed_in == ::getpid()) return;
    installed_in = ::getpid();
    g_have_timer = start_grace_timer();
    if (!g_have_timer) {
        if (::pipe(g_wake) != 0) return;
        ::fcntl(g_wake[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_wake[1], F_SETFD, FD_CLOEXEC);
        std::thread(watchdog).detach();
    }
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
