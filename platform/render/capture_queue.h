#pragma once
// Screen captures asked for during a frame and taken once it is drawn, alike on every backend: each
// becomes a texture "@capture/N" the backend keeps, and past a few the oldest goes, so a long session
// does not pile up full-screen textures.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vec.h"

namespace lk {

class CaptureQueue {
public:
    using Done = std::function<void(const std::string& texture, int width, int height)>;
    static constexpr std::size_t kept = 8;

    void request(Done done) { requests_.push_back(std::move(done)); }
    bool pending() const { return !requests_.empty(); }

    // Takes every request: `grab(name)` keeps the frame just drawn as the texture `name` and gives its
    // size, or nothing when it failed (that request gets no answer); `drop(name)` lets an old capture go.
    // Each answer is queued on `deliveries`, for the next frame.
    template <class Grab, class Drop, class Deliveries>
    void take(Grab&& grab, Drop&& drop, Deliveries& deliveries) {
        auto requests = std::exchange(requests_, {});
        for (auto& done : requests) {
            std::string name = "@capture/" + std::to_string(made_ + 1);
            std::optional<Vec2> size = grab(name);
            if (!size) continue;
            ++made_;
            names_.push_back(name);
            while (names_.size() > kept) {
                drop(names_.front());
                names_.pop_front();
            }
            const int w = static_cast<int>(size->x), h = static_cast<int>(size->y);
            if (done) deliveries.push_back([done = std::move(done), name, w, h] { done(name, w, h); });
        }
    }

private:
    std::vector<Done> requests_;
    std::deque<std::string> names_;
    int made_ = 0;
};

}  // namespace lk
