/*
 * Decodes and rasterises pictures in forked child processes, so that a crash, a hang or runaway
 * memory ends the child and not the program. Submitting queues a job; poll() starts waiting jobs
 * up to a limit, drains their pipes, ends those past their time and then hands out the answers. A
 * child writes a fixed header followed by pixels or an error text, and the parent checks both
 * against the job's limits before it builds a surface. Nothing moves between calls, so the owner
 * must keep calling poll() or wait().
 */
#include "backends/sdl/picture_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "backends/sdl/libraries.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces sanitizers by macros and Clang by __has_feature. The second test is nested because
// a compiler without __has_feature could not parse it within one condition.
#define LK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LK_SANITIZED 1
#endif
#endif

namespace lk::sdl {

namespace {

// What a child writes: this header, then w x h RGBA pixels row after row, or error_length bytes of
// the reason it refused.
struct Answer {
    // Sent as raw memory, which works because both ends are the same program with the same layout.
    // A width of 0 marks a refusal.
    std::array<char, 4> magic;
    std::uint32_t w, h, error_length;
};
constexpr std::array<char, 4> kMagic{'L', 'K', 'P', 'J'};
// The child cuts its reason to this length, and the parent always leaves room for that much.
constexpr std::uint32_t kMaxError = 1024;

// A stream prints 2.0 as "2", where std::to_string would give "2.000000".
std::string seconds_text(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// A pipe may take fewer bytes than offered, so this goes on from where the last write stopped. An
// interrupted write is repeated; other failures give false.
bool write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Address space counts every mapping the parent had; the budget is on top of that. Sanitizers
// reserve terabytes up front, so under them only the time limit holds.
void limit_memory(std::size_t budget) {
#if !defined(LK_SANITIZED)
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[64] = {};
    // One byte is held back so that the zeroed buffer still ends the text for strtoull.
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return;
    // The first number in statm is the total mapped size in pages; parsing stops at the space
    // after it.
    unsigned long long pages = std::strtoull(text, nullptr, 10);
    auto page = static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    rlimit r{};
    // With 50,000 pages of 4096 bytes and a budget of 268,435,456, the limit is 473,235,456 bytes.
    // Without adding the pages already mapped, a large parent could leave the child no room at
    // all.
    r.rlim_cur = r.rlim_max = static_cast<rlim_t>(pages * page + budget);
    ::setrlimit(RLIMIT_AS, &r);
#else
    (void)budget;
#endif
}

// A content SVG at the size it is drawn: the box bounds the pixels, as for a download.
DecodedPicture rasterise_in_box(const std::string& svg, int width, int height) {
    DecodedPicture d;
    SurfacePtr s = rasterise_svg(svg, width, height);
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32)
        s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Null here means that either the rasterising or the conversion failed; SDL's error text tells
    // which.
    if (!s) {
        const char* why = SDL_GetError();
        d.error = std::string("could not be rasterised") + (why && *why ? std::string(" (") + why + ")" : "");
    } else if (s->w < 1 || s->h < 1 || s->w > width || s->h > height) {
        d.error = "rasterised to another size than asked";
    } else {
        d.pixels = std::move(s);
    }
    return d;
}

// The child's whole life: set the limits, decode, write one answer, exit. It must not return, or a
// second copy of the program would carry on from the fork.
[[noreturn]] void run_child(int fd, pid_t parent, const std::string& bytes, const PictureBudget& budget,
                            int raster_w, int raster_h) {
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // Had the parent died before prctl ran, its death signal would never come; a changed parent id
    // reveals that case.
    if (::getppid() != parent) ::_exit(1);
    limit_memory(budget.memory_bytes);
    // A second fence should the parent stop watching: the CPU time the budget allows, and a second.
    rlimit cpu{};
    // Rounded up to whole seconds, as the limit requires: a budget of 2.5 s allows 3 + 1 = 4 s of
    // CPU time.
    cpu.rlim_cur = cpu.rlim_max = static_cast<rlim_t>(std::ceil(budget.seconds)) + 1;
    ::setrlimit(RLIMIT_CPU, &cpu);

    DecodedPicture d =
        raster_w > 0 ? rasterise_in_box(bytes, raster_w, raster_h) : decode_picture(bytes, budget.max_side);
    Answer a{kMagic, 0, 0, 0};
    if (d.pixels) {
        a.w = static_cast<std::uint32_t>(d.pixels->w);
        a.h = static_cast<std::uint32_t>(d.pixels->h);
    } else {
        // The minimum makes this resize only ever shorten the text. It must come before the length
        // is stored, since the parent compares that length with the bytes received.
        d.error.resize(std::min<std::size_t>(d.error.size(), kMaxError));
        a.error_length = static_cast<std::uint32_t>(d.error.size());
    }
    bool ok = write_all(fd, &a, sizeof a);
    if (d.pixels) {
        const auto* rows = static_cast<const char*>(d.pixels->pixels);
        // Rows go out one at a time without their padding, because the pitch may exceed w * 4.
        // Once a write fails, the remaining rows are skipped.
        for (int y = 0; ok && y < d.pixels->h; ++y)
            ok = write_all(fd, rows + static_cast<std::ptrdiff_t>(y) * d.pixels->pitch, std::size_t{a.w} * 4);
    } else {
        ok = ok && write_all(fd, d.error.data(), d.error.size());
    }
    ::_exit(ok ? 0 : 1);  // no exit handlers: they belong to the parent
}

// A steady clock does not jump when the system time is set, which would otherwise end jobs early
// or late.
double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// One picture on its way through: waiting (no pid, no pipe), running (both set), then ended, when
// poll() takes its result and drops it. It owns the read end of the pipe and the child process.
struct PictureJobs::Job {
    std::string bytes;
    PictureBudget budget;
    int raster_w = 0, raster_h = 0;  // a raster job's box; 0 for a decode
    Done done;
    pid_t pid = -1;
    int fd = -1;
    double started = 0;
    std::string answer;
    bool ended = false;  // the pipe closed or the child was ended
    std::string error;   // set when the job failed whatever the child wrote

    // A job dropped while running takes its child with it: killed, then waited for so that no
    // zombie stays. Its callback is not called, so destroying the queue abandons unfinished jobs
    // silently.
    ~Job() {
        if (fd >= 0) ::close(fd);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The largest answer a child may send. A 100 x 50 raster allows 16 + 20,000 bytes; a 1 x 1 one
    // still allows 16 + 1024, so that a refusal fits. Widening to size_t before multiplying keeps
    // large sides from overflowing an int.
    std::size_t most() const {
        auto side = static_cast<std::size_t>(std::max(budget.max_side, 0));
        std::size_t pixels = raster_w > 0 ? std::size_t(raster_w) * std::size_t(raster_h) : side * side;
        return sizeof(Answer) + std::max<std::size_t>(pixels * 4, kMaxError);
    }

    // Also used when no child was ever started, in which case there is nothing to kill.
    void end(std::string why) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            // The child has been reaped, so its number may be given to another process; clearing
            // it keeps result() and the destructor from touching it again.
            pid = -1;
        }
        // The first reason is kept, as a later one would only be a consequence.
        if (error.empty()) error = std::move(why);
        ended = true;
    }

    // Reads what the pipe holds now; true once it is closed.
    void read_some() {
        char buf[1 << 16];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                // Checked before appending, so the buffer never holds more than the limit however
                // much the child writes.
                if (answer.size() + static_cast<std::size_t>(n) > most()) {
                    end("the decoder answered more than the picture could hold");
                    return;
                }
                answer.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The pipe is empty but still open: the child is working, and the next poll reads on.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // End of file arrives when the child exits, because start() closed the parent's own
            // copy of the write end.
            ended = true;  // closed (or broken): the child is done
            return;
        }
    }

    // Turns an ended job into pixels or an error, to be called once. What the child wrote is not
    // taken at its word: the mark, sizes and length must all agree with each other and with the
    // job.
    DecodedPicture result() {
        DecodedPicture d;
        int status = 0;
        // The child is reaped here when it closed the pipe itself; end() has already done it for
        // the others.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
            pid = -1;
            // Death by a signal outweighs whatever was received, even a complete picture.
            if (error.empty() && WIFSIGNALED(status))
                error = WTERMSIG(status) == SIGXCPU
                            ? timeout_text()
                            : "the decoder stopped (signal " + std::to_string(WTERMSIG(status)) + ")";
        }
        pid = -1;
        if (!error.empty()) {
            d.error = error;
            return d;
        }
        Answer a{};
        // Covers a child that exited before writing, and keeps the copy below from reading past
        // the end.
        if (answer.size() < sizeof a) {
            d.error = "the decoder stopped without an answer";
            return d;
        }
        std::memcpy(&a, answer.data(), sizeof a);
        std::size_t body = answer.size() - sizeof a;
        auto side = static_cast<std::uint32_t>(std::max(budget.max_side, 0));
        const std::uint32_t most_w = raster_w > 0 ? static_cast<std::uint32_t>(raster_w) : side,
                            most_h = raster_w > 0 ? static_cast<std::uint32_t>(raster_h) : side;
        if (a.magic != kMagic) {
            d.error = "the decoder answered nonsense";
        } else if (a.w == 0) {
            // The text must fill the body exactly and may not be empty, so a refusal always
            // carries a reason.
            if (a.error_length != body || a.error_length == 0)
                d.error = "the decoder answered nonsense";
            else
                d.error = answer.substr(sizeof a);
        } else if (a.w > most_w || a.h == 0 || a.h > most_h || body != std::size_t{a.w} * a.h * 4) {
            // Reached when a side is zero or over the job's limit, or when the body is not exactly
            // w x h x 4 bytes: 10 x 5 needs 200, and 199 or 201 is refused.
            d.error = "the decoder answered nonsense";
        } else {
            SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(a.w), static_cast<int>(a.h), 32,
                                                        SDL_PIXELFORMAT_RGBA32));
            if (!s) {
                d.error = std::string("no memory for its pixels (") + SDL_GetError() + ")";
                return d;
            }
            const char* from = answer.data() + sizeof a;
            // Rows arrive packed but the surface may pad its own, so each is placed by the pitch.
            for (int y = 0; y < s->h; ++y)
                std::memcpy(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                            from + static_cast<std::size_t>(y) * a.w * 4, std::size_t{a.w} * 4);
            d.pixels = std::move(s);
        }
        return d;
    }

    std::string timeout_text() const {
        return "took longer than " + seconds_text(budget.seconds) + " s to " +
               (raster_w > 0 ? "rasterise" : "decode");
    }
};

// An empty clock falls back to the steady one. Only differences between readings are used, so its
// starting point does not matter.
PictureJobs::PictureJobs(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(steady_seconds)) {}

// Defined here because destroying the queued jobs needs the complete Job type.
PictureJobs::~PictureJobs() = default;

bool PictureJobs::memory_limited() {
#if defined(LK_SANITIZED)
    return false;
#else
    return true;
#endif
}

// Only queues the job: no process starts and no callback runs before the next poll.
void PictureJobs::submit(std::string bytes, PictureBudget budget, Done done) {
    auto job = std::make_unique<Job>();
    job->bytes = std::move(bytes);
    job->budget = budget;
    job->done = std::move(done);
    waiting_.push_back(std::move(job));
}

void PictureJobs::submit_raster(std::string svg, int width, int height, PictureBudget budget, Done done) {
    // A raster width of 0 would mark the job as a decode, so such sizes are turned away here. The
    // callback then runs before this function returns.
    if (width < 1 || height < 1) {
        if (done) done({nullptr, "no size to rasterise at"});
        return;
    }
    auto job = std::make_unique<Job>();
    job->bytes = std::move(svg);
    job->budget = budget;
    job->raster_w = width;
    job->raster_h = height;
    job->done = std::move(done);
    waiting_.push_back(std::move(job));
}

DecodedPicture PictureJobs::rasterise_now(std::string svg, int width, int height, PictureBudget budget) {
    // A queue of its own, so that waiting here runs no callbacks belonging to other jobs.
    PictureJobs jobs;
    DecodedPicture answer;
    bool answered = false;
    jobs.submit_raster(std::move(svg), width, height, budget, [&](DecodedPicture d) {
        answer = std::move(d);
        answered = true;
    });
    jobs.poll();
    // The loop ends because each wait finishes with a poll, and a poll past the budget ends the
    // job with a timeout answer. The callback's references to the locals hold, as it runs before
    // the return.
    while (!answered)
        jobs.wait(budget.seconds);
    return answer;
}

// Sleeps until a child writes, a running job's time is up or `seconds` have passed, then polls.
// With nothing running it does not sleep at all.
void PictureJobs::wait(double seconds) {
    std::vector<pollfd> fds;
    double soonest = seconds;
    const double now = clock_();
    for (auto& job : running_)
        if (!job->ended && job->fd >= 0) {
            fds.push_back({job->fd, POLLIN, 0});
            // Time left for this job: started at 10 with a budget of 5, it has 3 s left at 12.
            soonest = std::min(soonest, job->started + job->budget.seconds - now);
        }
    // The sleep is capped at 60 s and rounded up to milliseconds: 0.25 s gives 250 + 1. A deadline
    // already past skips it.
    if (!fds.empty() && soonest > 0) {
        // Past its time a job is ended by the poll below; a millisecond over is enough to see it.
        const int ms = static_cast<int>(std::ceil(std::min(soonest, 60.0) * 1000)) + 1;
        ::poll(fds.data(), fds.size(), ms);
    }
    poll();
}

// Forks the child for a job. On failure the job is marked ended with a reason, and the poll that
// called this collects it like any other answer.
void PictureJobs::start(Job& job) {
    job.started = clock_();
    int fds[2];
    if (::pipe(fds) != 0) {
        job.end(std::string("could not start a decoder: ") + std::strerror(errno));
        return;
    }
    // Read before the fork, so that the child can tell whether its parent is still the same
    // process.
    pid_t parent = ::getpid();
    // Opened here once, so each decoder starts with it rather than opening it under its limits.
    img::open();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The picture needs no sending: the fork gave the child its own copy of the job's memory.
        run_child(fds[1], parent, job.bytes, job.budget, job.raster_w, job.raster_h);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        job.end(std::string("could not start a decoder: ") + std::strerror(errno));
        return;
    }
#if defined(F_SETPIPE_SZ)
    // A raster is megabytes: a larger pipe wakes the reader less often (best effort).
    if (job.raster_w > 0) ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
#endif
    // Its size is known: read into place without growing the buffer again and again.
    if (job.raster_w > 0) job.answer.reserve(job.most());
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    job.pid = pid;
    job.fd = fds[0];
    // The child has its copy, so the parent drops the source bytes; clear() alone would keep their
    // storage.
    job.bytes.clear();
    job.bytes.shrink_to_fit();
}

// One round of work. Jobs start in the order they were submitted, and a slot freed in this round
// is filled by the next one.
void PictureJobs::poll() {
    while (running_.size() < kAtOnce && !waiting_.empty()) {
        running_.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
        // The job is moved into running_ first, so one that fails to start is answered in this
        // same round.
        start(*running_.back());
    }
    std::vector<std::pair<Done, DecodedPicture>> answers;
    for (auto& job : running_) {
        if (!job->ended) job->read_some();
        // Tested after reading, so a child whose answer is already complete is not reported as
        // late.
        if (!job->ended && clock_() - job->started > job->budget.seconds) job->end(job->timeout_text());
        // The callback is moved out because the job itself is destroyed just below.
        if (job->ended) answers.emplace_back(std::move(job->done), job->result());
    }
    std::erase_if(running_, [](const std::unique_ptr<Job>& j) { return j->ended; });
    // Answers run after the bookkeeping, so one may submit another picture.
    for (auto& [done, picture] : answers)
        if (done) done(std::move(picture));
}

}  // namespace lk::sdl
