// Texts of the first frame kept on disk: the next start draws them from there, and only the first
// frame's are kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/text.h"
#include "platform/log/log.h"
#include "sdl/desktop_fixture.h"

namespace lk {
namespace {

// A software renderer over a surface, to read back what a block's texture holds.
struct Canvas {
    sdl::SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 512, 128, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{SDL_CreateSoftwareRenderer(target.get()),
                                                                    &SDL_DestroyRenderer};

    // The block's last pixel, copied as it is (alpha too).
    Uint32 last_pixel(const sdl::TextCache::Block& b) {
        SDL_FillRect(target.get(), nullptr, 0);
        SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
        SDL_Rect at{0, 0, b.w, b.h};
        SDL_RenderCopy(renderer.get(), b.texture, nullptr, &at);
        SDL_RenderFlush(renderer.get());
        SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
        return static_cast<Uint32*>(target->pixels)[(b.h - 1) * target->pitch / 4 + b.w - 1];
    }
};

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        out.push_back(e.path().string());
    return out;
}

// A font that is no regular file would hold the first text for ever: it is refused with the reason and
// the text is not drawn.
TEST(TextCache, AFontThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string content = test::temp_path("fifo_fonts");
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content + "/fonts");
    ASSERT_EQ(::mkfifo((content + "/fonts/DejaVuSans.ttf").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", content + "/fonts/DejaVuSans-Bold.ttf");
    Canvas c;
    ASSERT_TRUE(c.renderer);
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    sdl::TextCache texts(c.renderer.get(), content);
    EXPECT_FALSE(texts.get("Keeper", 24, false, 0, 1).texture);
    EXPECT_FALSE(texts.get("Keeper", 24, true, 0, 1).texture);
    log::set_sink(nullptr);
    ASSERT_FALSE(sink->lines.empty());
    EXPECT_NE(sink->lines.front().text.find("fonts/DejaVuSans.ttf"), std::string::npos)
        << sink->lines.front().text;
    EXPECT_NE(sink->lines.front().text.find("not a regular file"), std::string::npos)
        << sink->lines.front().text;
}

TEST(TextCache, TheFirstFramesTextsAreKeptOnDiskAndDrawnFromThere) {
    const std::string dir = test::temp_path("text_blocks"), content = LATCHKEY_SOURCE_DIR "/content";
    std::filesystem::remove_all(dir);
    Canvas c;
    ASSERT_TRUE(c.renderer);
    int w = 0, h = 0;
    {
        sdl::TextCache first(c.renderer.get(), content, dir);
        auto b = first.get("Keeper", 24, true, 0, 1);
        ASSERT_TRUE(b.texture) << "no font to draw with";
        w = b.w;
        h = b.h;
        first.end_frame();
        ASSERT_TRUE(first.get("Later", 24, true, 0, 1).texture);  // past the first frame: not kept
    }
    auto kept = files_in(dir);
    ASSERT_EQ(kept.size(), 1u) << "only the first frame's text is kept";

    // Mark the kept block's last pixel, so a block read from disk can be told from one drawn anew.
    const Uint32 mark = 0x7f010203;
    {
        std::fstream f(kept[0], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-4, std::ios::end);
        f.write(reinterpret_cast<const char*>(&mark), 4);
    }
    {
        sdl::TextCache second(c.renderer.get(), content, dir);
        auto b = second.get("Keeper", 24, true, 0, 1);
        ASSERT_TRUE(b.texture);
        EXPECT_EQ(b.w, w);
        EXPECT_EQ(b.h, h);
        EXPECT_EQ(c.last_pixel(b), mark) << "drawn from the kept block";
        EXPECT_NE(c.last_pixel(second.get("Keeper", 24, false, 0, 1)), mark) << "another face: drawn anew";
        EXPECT_NE(c.last_pixel(second.get("Keeper", 25, true, 0, 1)), mark) << "another size: drawn anew";
    }
    // A kept block cut short is not used: the text is drawn with the font again, and kept again.
    std::filesystem::resize_file(kept[0], std::filesystem::file_size(kept[0]) - 1);
    sdl::TextCache third(c.renderer.get(), content, dir);
    auto b = third.get("Keeper", 24, true, 0, 1);
    ASSERT_TRUE(b.texture);
    EXPECT_EQ(b.w, w);
    EXPECT_NE(c.last_pixel(b), mark);
}

}  // namespace
}  // namespace lk
