// Rasters kept on disk between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/raster_cache.h"
#include "sdl/desktop_fixture.h"

namespace lk {
namespace {

TEST(RasterCache, KeepsPixelsAndIgnoresDamagedOrForeignFiles) {
    std::string dir = test::temp_path("rasters");
    std::filesystem::remove_all(dir);
    sdl::RasterCache cache(dir);
    const std::string svg = R"(<svg width="4" height="2"><rect width="4" height="2" fill="red"/></svg>)";
    EXPECT_FALSE(cache.load(svg, 4)) << "nothing kept yet";

    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(s);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < 8; ++i)
        px[i] = 0x01020304u * static_cast<Uint32>(i + 1);
    cache.store(svg, 4, *s);

    sdl::SurfacePtr back = cache.load(svg, 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, 4);
    EXPECT_EQ(back->h, 2);
    EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(static_cast<Uint32*>(back->pixels)[y * back->pitch / 4 + x], px[y * 4 + x]);
    EXPECT_FALSE(cache.load(svg, 8)) << "another width is another entry";
    EXPECT_FALSE(cache.load(svg + " ", 4)) << "other bytes are another entry";

    // A file cut short (a run that died writing) or with bytes after the picture is not used.
    std::string path = cache.path(svg, 4);
    auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1);
    EXPECT_FALSE(cache.load(svg, 4));
    std::filesystem::resize_file(path, size + 3);
    EXPECT_FALSE(cache.load(svg, 4));
    // Another picture's file under this name: its key does not match.
    std::filesystem::copy_file(path, cache.path("<svg/>", 4),
                               std::filesystem::copy_options::overwrite_existing);
    cache.store(svg, 4, *s);
    std::filesystem::copy_file(path, cache.path("<svg/>", 4),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(cache.load("<svg/>", 4));
    EXPECT_TRUE(cache.load(svg, 4)) << "a fresh store mends the entry";

    // A whole, well-formed file of another size under this width's name is a miss, never pixels of
    // the wrong size; the next store replaces it.
    sdl::SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(small);
    cache.store(svg, 4, *small);
    EXPECT_FALSE(cache.load(svg, 4)) << "2x2 pixels kept for a width of 4";
    cache.store(svg, 4, *s);
    ASSERT_TRUE(cache.load(svg, 4));
    EXPECT_EQ(cache.load(svg, 4)->w, 4);
    cache.store(svg, 0, *s);
    EXPECT_FALSE(cache.load(svg, 0)) << "no width asked: nothing to compare the file with";
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().extension(), ".raster") << "no temporary file is left behind";

    sdl::RasterCache none("");
    none.store(svg, 4, *s);
    EXPECT_FALSE(none.load(svg, 4));
}

}  // namespace
}  // namespace lk
