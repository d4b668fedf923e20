// Captures are taken after the frame is drawn: the newest few are kept under names that never repeat,
// and one that fails to be read answers nothing and uses up no name.
#include "platform/render/capture_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Backend {
    std::set<std::string> textures;
    std::vector<std::function<void()>> deliveries;
    std::vector<std::string> answered;
    bool reads = true;

    void take(lk::CaptureQueue& q) {
        q.take(
            [&](const std::string& name) -> std::optional<lk::Vec2> {
                if (!reads) return std::nullopt;
                textures.insert(name);
                return lk::Vec2{1600, 720};
            },
            [&](const std::string& name) { textures.erase(name); }, deliveries);
    }
    void deliver() {
        for (auto& d : std::exchange(deliveries, {}))
            d();
    }
    lk::CaptureQueue::Done done() {
        return [this](const std::string& name, int w, int h) {
            EXPECT_EQ(w, 1600);
            EXPECT_EQ(h, 720);
            answered.push_back(name);
        };
    }
};

TEST(CaptureQueue, KeepsTheNewestAndAnswersOnTheNextFrame) {
    lk::CaptureQueue q;
    Backend b;
    for (int i = 0; i < 10; ++i)
        q.request(b.done());
    EXPECT_TRUE(q.pending());
    b.take(q);
    EXPECT_FALSE(q.pending());
    EXPECT_TRUE(b.answered.empty());  // answers wait for the next frame
    b.deliver();
    ASSERT_EQ(b.answered.size(), 10u);
    EXPECT_EQ(b.answered.front(), "@capture/1");
    EXPECT_EQ(b.answered.back(), "@capture/10");
    // Only the newest are kept; the first two have gone.
    EXPECT_EQ(b.textures.size(), lk::CaptureQueue::kept);
    EXPECT_FALSE(b.textures.count("@capture/2"));
    EXPECT_TRUE(b.textures.count("@capture/3"));
}

TEST(CaptureQueue, AFailedReadAnswersNothingAndDropsNothing) {
    lk::CaptureQueue q;
    Backend b;
    for (int i = 0; i < 8; ++i)
        q.request(b.done());
    b.take(q);
    b.reads = false;
    q.request(b.done());
    b.take(q);
    EXPECT_EQ(b.textures.size(), 8u);
    EXPECT_TRUE(b.textures.count("@capture/1"));
    b.reads = true;
    q.request(b.done());
    q.request({});  // nobody waiting for this one: taken and kept all the same
    b.take(q);
    b.deliver();
    ASSERT_EQ(b.answered.size(), 9u);
    EXPECT_EQ(b.answered.back(), "@capture/9");
    EXPECT_TRUE(b.textures.count("@capture/10"));
    EXPECT_FALSE(b.textures.count("@capture/2"));
}

}  // namespace
