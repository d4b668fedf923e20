#pragma once
// Resumable tasks: a coroutine that waits between steps in game seconds.
//   Task blink(Node& n) { for (;;) { n.set_active(!n.active_self()); co_await wait(0.5f); } }
//   component.start_task(blink(node));
#include <exception>
#include <utility>
// Emscripten's libc++ (Debian 3.1.6) has only the pre-standard header; the compiler accepts either.
#if __has_include(<coroutine>)
#include <coroutine>
namespace lk::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace lk::coro
#else
#include <experimental/coroutine>
namespace lk::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace lk::coro
#endif

namespace lk {

class Task {
public:
    struct promise_type {
        float wait = 0;           // game seconds left before the next step
        bool next_frame = false;  // resume on the next frame whatever the time
        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    explicit Task(coro::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    // Advances by dt game seconds; runs the next step when its wait is over. Returns false once finished.
    bool advance(float dt) {
        if (done()) return false;
        auto& p = h_.promise();
        if (p.next_frame) {
            p.next_frame = false;
        } else {
            p.wait -= dt;
            if (p.wait > 1e-5f) return true;  // float steps must not cost a whole extra frame
        }
        h_.resume();
        return !h_.done();
    }
    // Runs the first step at once.
    void begin() {
        if (!done()) h_.resume();
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    coro::coroutine_handle<promise_type> h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Task::promise_type> h) const noexcept {
        h.promise().wait = seconds;
        h.promise().next_frame = seconds <= 0;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return {seconds};
}
inline WaitSeconds next_frame() {
    return {0};
}

}  // namespace lk
