#pragma once
// Downloaded pictures decoded each in a child process of its own, so a hostile one costs play
// nothing: the frame loop only reads what a child has written so far. A child past its time is ended,
// one past its memory fails its allocations, and either way the answer is an error naming the budget.
// Answers run in poll(), on the main thread at a frame boundary, once each.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/picture_decoder.h"

namespace lk::sdl {

struct PictureBudget {
    int max_side = 1024;                                // pixels, either way
    double seconds = 2;                                 // from the start of its decoder
    std::size_t memory_bytes = std::size_t{256} << 20;  // the decoder's own, beyond what it started with
};

class PictureJobs {
public:
    using Done = std::function<void(DecodedPicture)>;
    // `clock` gives seconds on a steady clock (tests pass their own).
    explicit PictureJobs(std::function<double()> clock = {});
    ~PictureJobs();  // ends every child; no answer runs
    PictureJobs(const PictureJobs&) = delete;
    PictureJobs& operator=(const PictureJobs&) = delete;

    void submit(std::string bytes, PictureBudget budget, Done done);
    // An SVG rasterised into `width` x `height` pixels (as rasterise_svg does) under the budget's time
    // and memory; its side limit is the box.
    void submit_raster(std::string svg, int width, int height, PictureBudget budget, Done done);
    // Never blocks: reads what the children wrote, ends those past their time, answers those that ended.
    void poll();
    // Waits up to `seconds` for a child to write or end, then polls.
    void wait(double seconds);
    std::size_t in_flight() const { return waiting_.size() + running_.size(); }

    // False in sanitizer builds, where only the time limit holds.
    static bool memory_limited();

    // Decoders at work at once; more wait their turn.
    static constexpr std::size_t kAtOnce = 2;
    // The caller waits for the answer, which comes within the budget's time.
    static DecodedPicture rasterise_now(std::string svg, int width, int height, PictureBudget budget);

    struct Job;

private:
    void start(Job& job);

    std::function<double()> clock_;
    std::deque<std::unique_ptr<Job>> waiting_;
    std::vector<std::unique_ptr<Job>> running_;
};

}  // namespace lk::sdl
