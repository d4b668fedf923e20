// Downloaded pictures: refused by their header before any decoder runs, decoded off the main thread
// within a time and memory budget, and answered at a frame boundary.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "backends/sdl/picture_decoder.h"
#include "backends/sdl/picture_jobs.h"
#include "backends/sdl/services.h"
#include "desktop_fixture.h"

namespace lk {
namespace {

using sdl::DecodedPicture;
using sdl::PictureBudget;
using sdl::PictureJobs;

// The casts keep the low eight bits of each shift, highest byte first, as PNG stores its numbers:
// 30000 is 0x7530 and becomes 00 00 75 30.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG that claims w x h and carries a few bytes of pixel data it never reaches.
std::string png_claiming(std::uint32_t w, std::uint32_t h, std::size_t total) {
    // These are 33 bytes: the 8 of the signature, then length, name, 13 bytes of data and checksum
    // of the header chunk. The checksum is simply zero, so the file is not a valid PNG even where
    // its claimed size is small.
    std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
                    std::string("\x08\x06\0\0\0", 5) + be32(0);
    // What is left for pixel data once both remaining chunks have their 12 bytes of length, name
    // and checksum: for a total of 75 that is 75 - 33 - 24 = 18. The total must be at least 57, or
    // the unsigned subtraction wraps round to a huge length.
    std::size_t data = total - b.size() - 12 - 12;
    b += be32(static_cast<std::uint32_t>(data)) + "IDAT" + std::string(data, '\x78') + be32(0);
    return b + be32(0) + "IEND" + be32(0xAE426082u);
}

std::string jpeg_claiming(unsigned w, unsigned h) {
    // A baseline frame header, in which the height comes before the width, two bytes each; 20000
    // is 4E 20. Its length of 17 counts three component entries of three bytes, which are taken
    // from the zeros appended below. Sides above 65535 do not fit the two bytes.
    std::string sof = {'\xFF',
                       '\xC0',
                       0,
                       17,
                       8,
                       static_cast<char>(h >> 8),
                       static_cast<char>(h),
                       static_cast<char>(w >> 8),
                       static_cast<char>(w),
                       3};
    return std::string("\xFF\xD8", 2) + sof + std::string(15, '\0') + "\xFF\xD9";
}

std::string svg(int w, int h, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
           std::to_string(h) + "'>" + body + "</svg>";
}

// Full-size shapes drawn over each other: each costs the whole raster, so this takes seconds.
std::string slow_svg() {
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += "<rect width='1024' height='1024' fill='#" + std::string(i % 2 ? "f00" : "00f") + "'/>";
    return svg(1024, 1024, body);
}

// A real picture file of w x h in one colour, written by the picture library.
std::string real_picture(int w, int h, bool jpeg) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    std::string path = test::temp_path(jpeg ? "real.jpg" : "real.png");
    // The library writes to a path, so the picture goes through a file and is read back. The name
    // is the same for every picture of a kind, and the next call overwrites it, which is why the
    // bytes are returned and not the path.
    EXPECT_EQ(jpeg ? IMG_SaveJPG(s.get(), path.c_str(), 90) : IMG_SavePNG(s.get(), path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PictureDecoder, TheHeaderBoundsWhatIsDecoded) {
    struct Case {
        std::string name, bytes;
        std::string error;  // "" : decoded
        int w, h;
    };
    const std::string svg40k = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="40000">)"
                               R"(<rect width="40000" height="40000" fill="red"/></svg>)";
    // A case with an error expects no pixels and that text somewhere in the message; one without
    // expects pixels within w x h.
    for (const Case& c : {
             Case{"a 122-byte SVG of 40000 square", svg40k, "too large: 40000x40000", 0, 0},
             Case{"a 75-byte PNG of 30000 square", png_claiming(30000, 30000, 75), "too large: 30000x30000",
                  0, 0},
             Case{"a JPEG of 20000 square", jpeg_claiming(20000, 20000), "too large: 20000x20000", 0, 0},
             Case{"a PNG whose header fits but whose body is not one", png_claiming(8, 8, 75),
                  "could not be decoded", 0, 0},
             Case{"a PNG", real_picture(16, 8, false), "", 16, 8},
             Case{"a JPEG", real_picture(24, 16, true), "", 24, 16},
             Case{"an SVG", svg(30, 10, "<rect width='30' height='10'/>"), "", 30, 10},
             // What it draws past its declared size is cut, never a larger raster.
             Case{"an SVG drawing past its size", svg(8, 8, "<rect width='90000' height='90000'/>"), "", 8,
                  8},
             // Reading a size the decoder would not see: the declared box still bounds the raster.
             Case{"an SVG whose first size hides in a comment",
                  "<!-- <svg width='4' height='4'> --><svg width='40000' height='40000'><rect width='9' "
                  "height='9'/></svg>",
                  "", 4, 4},
             // Broken markup that sizes the raster past the box the header read (found by fuzzing).
             Case{
                 "an SVG whose body outgrows its header",
                 "<svg width='2in'\x03< height='30mm'?><svg viewBox='0,0,3 ,5555555555555555520'><e></sve>>>",
                 "decoded to another size than its header gives", 0, 0},
             Case{"an SVG without a size", "<svg><rect width='5000' height='5000'/></svg>",
                  "no size in its header", 0, 0},
             Case{"a GIF", "GIF89a\x01\0\x01\0\0\0\0;", "not a picture", 0, 0},
             Case{"a page", "<html>oops</html>", "not a picture", 0, 0},
             Case{"nothing", "", "not a picture", 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        // Called directly, without PictureJobs, so neither a time nor a memory budget takes part
        // here: what refuses or bounds a picture is the decoding function itself.
        DecodedPicture d = sdl::decode_picture(c.bytes, 1024);
        if (!c.error.empty()) {
            EXPECT_FALSE(d.pixels);
            EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
            continue;
        }
        ASSERT_TRUE(d.pixels) << d.error;
        EXPECT_LE(d.pixels->w, c.w);
        EXPECT_LE(d.pixels->h, c.h);
        // One side must fill the declared box while the other may fall short, since a picture that
        // keeps its proportions need not fill both. In the comment case the square body of 40000
        // is shrunk to the 4 x 4 of the first size found.
        EXPECT_TRUE(d.pixels->w == c.w || d.pixels->h == c.h) << d.pixels->w << "x" << d.pixels->h;
        EXPECT_EQ(d.pixels->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    }
    // The case above is named for its 75 bytes; this keeps the arithmetic in png_claiming true to
    // that.
    EXPECT_EQ(png_claiming(30000, 30000, 75).size(), 75u);
}

// Polls until `done` or ten seconds of wall clock, as a frame loop would.
template <class F>
bool poll_until(PictureJobs& jobs, F done) {
    // Real time, separate from the clock a test may hand to PictureJobs, so a test whose own clock
    // stands still cannot wait for ever. The condition is called many times, and once more at the
    // end so that an answer from the last poll counts; it must have no side effects.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        jobs.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(PictureJobs, ASlowPictureIsEndedAtItsTimeWhileTheOthersGoOn) {
    double now = 0;
    // The jobs read the time through this reference, so a budget runs out only when the test moves
    // `now`. However slow the machine is, nothing times out while it stays at zero.
    PictureJobs jobs([&] { return now; });
    std::vector<std::string> answers(3);
    std::vector<int> sizes(3);
    auto keep = [&](std::size_t i) {
        // The index is captured by value because the parameter of `keep` is gone by the time an
        // answer comes, while the vectors are reached by reference. They are destroyed before
        // `jobs` is, so an early return relies on the jobs dropping their unanswered callbacks
        // when they end.
        return [&, i](DecodedPicture d) {
            answers[i] = d.pixels ? "ok" : d.error;
            sizes[i] = d.pixels ? d.pixels->w : 0;
        };
    };
    PictureBudget budget;
    // Submitted first, so that it holds one decoder while the two small pictures pass through the
    // other.
    jobs.submit(slow_svg(), budget, keep(0));
    jobs.submit(real_picture(64, 64, false), budget, keep(1));
    jobs.submit(svg(32, 32, "<circle r='10' cx='16' cy='16'/>"), budget, keep(2));
    EXPECT_EQ(answers[0], "") << "nothing is decoded on the caller's thread";
    // Two decoders at once: the third waits for the PNG, not for the slow one.
    ASSERT_TRUE(poll_until(jobs, [&] { return !answers[1].empty() && !answers[2].empty(); }));
    EXPECT_EQ(answers[1], "ok");
    EXPECT_EQ(answers[2], "ok");
    EXPECT_EQ(sizes[1], 64);
    EXPECT_EQ(answers[0], "") << "still decoding (it takes seconds)";
    // This moves the clock past the two seconds in one step, and a single poll must then end the
    // slow job, answer it and take it out of the count.
    now = 2.5;
    jobs.poll();
    EXPECT_EQ(answers[0], "took longer than 2 s to decode");
    EXPECT_EQ(jobs.in_flight(), 0u);
}

TEST(PictureJobs, APictureBeyondItsMemoryIsRefused) {
    if (!PictureJobs::memory_limited()) GTEST_SKIP() << "no memory limit under sanitizers";
    PictureJobs jobs;
    PictureBudget budget;
    budget.memory_bytes = std::size_t{1} << 20;  // the 1024 x 1024 pixels alone take 4 MiB
    std::string answer;
    jobs.submit(real_picture(1024, 1024, false), budget,
                [&](DecodedPicture d) { answer = d.pixels ? "ok" : d.error; });
    ASSERT_TRUE(poll_until(jobs, [&] { return !answer.empty(); }));
    // The wording is left open, since a decoder short of memory may fail in more than one way;
    // what matters is that an answer comes and it is no picture.
    EXPECT_NE(answer, "ok");
    // The same picture with 64 MiB, sixteen times its pixels, shows that the refusal above came
    // from the memory and not from the file.
    budget.memory_bytes = std::size_t{64} << 20;
    // Without this the next wait would end at once on the answer of the first job.
    answer.clear();
    jobs.submit(real_picture(1024, 1024, false), budget,
                [&](DecodedPicture d) { answer = d.pixels ? "ok" : d.error; });
    ASSERT_TRUE(poll_until(jobs, [&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "ok") << "the budget holds real pictures of the largest size";
}

TEST(PictureJobs, EndingTheJobsEndsTheirDecoders) {
    // Declared outside the block, so the flag outlives the jobs and a late callback would still
    // write to a living variable and be seen.
    bool answered = false;
    {
        PictureJobs jobs;
        jobs.submit(slow_svg(), {}, [&](DecodedPicture) { answered = true; });
        jobs.poll();
    }
    EXPECT_FALSE(answered) << "no answer runs once the jobs are gone";
}

using DesktopPictures = test::DesktopTest;

TEST_F(DesktopPictures, DecodedOnALaterFrameAndShownAsASprite) {
    open();
    auto& images = desktop->platform().images();
    // Answers come in the order their decoding ends, which a loaded machine may change.
    std::map<std::string, Images::Decoded> got;
    // The name is copied into each callback, which runs long after `keep` has returned. `got` is
    // shared by reference and must outlive the loop below.
    auto keep = [&](std::string name) { return [&got, name](const Images::Decoded& d) { got[name] = d; }; };
    images.decode("@remote/big", png_claiming(30000, 30000, 75), 1024, keep("big"));
    images.decode("@remote/good", real_picture(32, 32, false), 1024, keep("good"));
    // This holds for the oversized PNG too: its header is enough to refuse it, yet the answer is
    // not given from inside the call to decode.
    EXPECT_TRUE(got.empty()) << "answers come on a later frame";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < 2 && std::chrono::steady_clock::now() < until) {
        // Answers are delivered without drawing a frame; the only frame is drawn by step() below,
        // once the good picture is known to be there.
        desktop->deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got["big"].ok) << "refused from its header";
    EXPECT_NE(got["big"].error.find("too large"), std::string::npos) << got["big"].error;
    ASSERT_TRUE(got["good"].ok) << got["good"].error;
    EXPECT_EQ(got["good"].size, (Vec2{32, 32}));
    // The picture is now known under the name it was decoded with, so its size can be asked for
    // and a sprite can use that name like any other image. Stretched over the whole 16 x 7.2
    // screen, the green of real_picture must show at the centre.
    EXPECT_EQ(images.size("@remote/good"), (Vec2{32, 32}));
    sprite("icon", "@remote/good", {}, {16, 7.2f});
    step();
    EXPECT_TRUE(near(at({0, 0}), test::kGreen)) << at({0, 0});
}

}  // namespace
}  // namespace lk
