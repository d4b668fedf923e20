#pragma once
// Work handed to the main thread: any thread may post, the main thread runs what was posted once a
// frame, in posting order. Actions posted while it runs wait for the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace lk::ads {

class MainThreadQueue {
public:
    void post(std::function<void()> action) {
        std::lock_guard<std::mutex> lock(mutex_);
        actions_.push_back(std::move(action));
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
};

}  // namespace lk::ads
