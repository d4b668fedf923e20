// A flood of one kind of warning is written in short and summed up; other kinds keep their own count.
#include "platform/log/repeated_warnings.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"

using namespace lk;

namespace {

struct RepeatedWarningsTest : ::testing::Test {
    std::shared_ptr<RecordingLogSink> sink = std::make_shared<RecordingLogSink>();
    double now = 0;
    std::function<double()> clock = [this] { return now; };
    void SetUp() override { log::set_sink(sink); }
    void TearDown() override { log::set_sink(nullptr); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& l : sink->lines)
            out.push_back(l.text);
        return out;
    }
};

TEST_F(RepeatedWarningsTest, AFloodIsWrittenInShortAndSummedUpOnceItsWindowHasPassed) {
    RepeatedWarnings w(2, 10, clock);
    for (int i = 0; i < 1000; ++i) {
        now = 1 + i * 0.001;
        w.warn("calls ignored", "call " + std::to_string(i) + " ignored");
    }
    now = 2;
    w.warn("messages ignored", "message ignored");
    now = 10.5;
    w.flush();  // the window of "calls ignored" is still open
    EXPECT_EQ(lines(), (std::vector<std::string>{"call 0 ignored", "call 1 ignored", "message ignored"}));
    now = 11;
    w.flush();
    EXPECT_EQ(lines().back(), "998 more calls ignored in the last 10 s");
    EXPECT_EQ(lines().size(), 4u);
    // A new window writes in full again; a window that held nothing back sums up nothing.
    now = 30;
    w.warn("calls ignored", "call again");
    now = 50;
    w.flush();
    EXPECT_EQ(lines().back(), "call again");
    EXPECT_EQ(lines().size(), 5u);
}

TEST_F(RepeatedWarningsTest, AWarningAfterTheWindowClosesItFirst) {
    RepeatedWarnings w(1, 5, clock);
    for (auto [at, line] : {std::pair{0.0, "a"}, {1.0, "b"}, {2.0, "c"}, {6.0, "d"}}) {
        now = at;
        w.warn("k", line);
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "2 more k in the last 5 s", "d"}));
}

}  // namespace
