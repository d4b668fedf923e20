#pragma once
// Work handed to the main thread: any thread may post, the main thread runs what was posted once a
// frame, in posting order. Actions posted while it runs wait for the next frame. Once its owner is
// gone the queue is closed: what waits is dropped and later posts are too. (Ads hold the queue and
// waiting actions hold ads, so a queue nobody runs any more would otherwise keep them all alive.)
#include <functional>
#include <mutex>
#include <vector>

namespace lk::ads {

class MainThreadQueue {
public:
    void post(std::function<void()> action) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_) actions_.push_back(std::move(action));
    }
    void close() {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            dropped.swap(actions_);
        }
        // Dropped outside the lock: what they hold may post as it goes.
    }
    void run() {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            due.swap(actions_);
        }
        for (auto& a : due)
            if (a) a();
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return actions_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
    bool closed_ = false;
};

}  // namespace lk::ads
