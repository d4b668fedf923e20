// Rasters kept on disk between runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "backends/sdl/raster_cache.h"
#include "backends/sdl/textures.h"
#include "platform/render/picture_header.h"
#include "platform/render/raster_size.h"
#include "sdl/desktop_fixture.h"

namespace lk {
namespace {

TEST(RasterCache, AnEntryOrPictureThatIsNoRegularFileIsNotRead) {
    // A FIFO would block the start for ever; a device would be read without end.
    std::string dir = test::temp_path("rasters_odd");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/art");
    sdl::RasterCache cache(dir);
    const std::string svg = R"(<svg width="4" height="2"><rect width="4" height="2" fill="red"/></svg>)";
    ASSERT_EQ(::mkfifo(cache.path(svg, 4).c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", cache.path(svg, 8));
    EXPECT_FALSE(cache.load(svg, 4, 2));
    EXPECT_FALSE(cache.load(svg, 8, 4));
    // A store puts a real entry in its place.
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, sdl::RasterCache::kTextureFormat));
    ASSERT_TRUE(s);
    ASSERT_TRUE(cache.store(svg, 4, *s));
    EXPECT_TRUE(cache.load(svg, 4, 2));

    ASSERT_EQ(::mkfifo((dir + "/art/fifo.png").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir + "/art/zero.svg");
    // A text block's entry is no different.
    ASSERT_EQ(::mkfifo(cache.path("text\nblock", 0).c_str(), 0644), 0);
    int w = 0, h = 0;
    EXPECT_FALSE(cache.load_block(nullptr, "text\nblock", w, h));

    sdl::TextureCache pictures(nullptr, dir);
    EXPECT_FALSE(pictures.load_surface("art/fifo.png"));
    EXPECT_FALSE(pictures.load_surface("art/zero.svg"));
}

TEST(RasterCache, KeepsPixelsAndIgnoresDamagedOrForeignFiles) {
    std::string dir = test::temp_path("rasters");
    std::filesystem::remove_all(dir);
    sdl::RasterCache cache(dir);
    const std::string svg = R"(<svg width="4" height="2"><rect width="4" height="2" fill="red"/></svg>)";
    EXPECT_FALSE(cache.load(svg, 4, 2)) << "nothing kept yet";

    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(s);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < 8; ++i)
        px[i] = 0x01020304u * static_cast<Uint32>(i + 1);
    cache.store(svg, 4, *s);

    sdl::SurfacePtr back = cache.load(svg, 4, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, 4);
    EXPECT_EQ(back->h, 2);
    EXPECT_EQ(back->format->format, sdl::RasterCache::kTextureFormat) << "kept as the textures are made";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            Uint8 r, g, b, a, r0, g0, b0, a0;
            SDL_GetRGBA(static_cast<Uint32*>(back->pixels)[y * back->pitch / 4 + x], back->format, &r, &g, &b,
                        &a);
            SDL_GetRGBA(px[y * 4 + x], s->format, &r0, &g0, &b0, &a0);
            EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{r0, g0, b0, a0}))
                << x << "," << y;
        }
    EXPECT_FALSE(cache.load(svg, 8, 4)) << "another width is another entry";
    EXPECT_FALSE(cache.load(svg + " ", 4, 2)) << "other bytes are another entry";

    // A file cut short (a run that died writing) or with bytes after the picture is not used.
    std::string path = cache.path(svg, 4);
    auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1);
    EXPECT_FALSE(cache.load(svg, 4, 2));
    std::filesystem::resize_file(path, size + 3);
    EXPECT_FALSE(cache.load(svg, 4, 2));
    // Another picture's file under this name: its key does not match.
    std::filesystem::copy_file(path, cache.path("<svg/>", 4),
                               std::filesystem::copy_options::overwrite_existing);
    cache.store(svg, 4, *s);
    std::filesystem::copy_file(path, cache.path("<svg/>", 4),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(cache.load("<svg/>", 4, 2));
    EXPECT_TRUE(cache.load(svg, 4, 2)) << "a fresh store mends the entry";

    // A whole, well-formed file of another size under this width's name is a miss, never pixels of
    // the wrong size; the next store replaces it.
    sdl::SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(small);
    cache.store(svg, 4, *small);
    EXPECT_FALSE(cache.load(svg, 4, 2)) << "2x2 pixels kept for a width of 4";
    sdl::SurfacePtr tall(SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(tall);
    cache.store(svg, 4, *tall);
    EXPECT_FALSE(cache.load(svg, 4, 2)) << "the width asked, but not the height";
    cache.store(svg, 4, *s);
    ASSERT_TRUE(cache.load(svg, 4, 2));
    EXPECT_EQ(cache.load(svg, 4, 2)->w, 4);
    cache.store(svg, 0, *s);
    EXPECT_FALSE(cache.load(svg, 0, 2)) << "no width asked: nothing to compare the file with";
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().extension(), ".raster") << "no temporary file is left behind";

    sdl::RasterCache none("");
    none.store(svg, 4, *s);
    EXPECT_FALSE(none.load(svg, 4, 2));
}

// The header's pixel format is a word anything may have written: only a format of four whole bytes a
// pixel reads, so the rows made for the picture are the rows read from the file.
TEST(RasterCache, AnEntryOfAFormatThatIsNoFourBytePictureIsAMiss) {
    std::string dir = test::temp_path("rasters_format");
    std::filesystem::remove_all(dir);
    sdl::RasterCache cache(dir);
    const std::string svg = R"(<svg width="8" height="6"/>)";
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, sdl::RasterCache::kTextureFormat));
    ASSERT_TRUE(s);
    struct Case {
        Uint32 format;
        bool read;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, true},
        {SDL_PIXELFORMAT_ABGR8888, true},              // an older build kept them so
        {SDL_PIXELFORMAT_RGB888, true},                // four bytes, 24 bits of them
        {SDL_PIXELFORMAT_ARGB8888 & ~0xff00u, false},  // four bytes a pixel, no bits: rows of nothing
        {(SDL_PIXELFORMAT_ARGB8888 & ~0xff00u) | 0x0800u, false},  // 8 bits in four bytes
        {0x00002004u, false},                                      // no type, no layout
        {0xffffff04u, false},
    };
    const std::string path = cache.path(svg, 8);
    constexpr std::streamoff kFormatAt = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(cache.store(svg, 8, *s));
        {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(kFormatAt);
            f.write(reinterpret_cast<const char*>(&c.format), sizeof c.format);
        }
        sdl::SurfacePtr back = cache.load(svg, 8, 6);
        EXPECT_EQ(back != nullptr, c.read);
        if (back) {
            EXPECT_EQ(back->pitch, 8 * 4);
        }
    }
}

// A start-up reads its rasters straight into textures, a strip of rows at a time, converting to the
// renderer's format: the colours come through and a damaged file is still a miss.
TEST(RasterCache, LoadsAsATextureStripByStrip) {
    std::string dir = test::temp_path("rasters_texture");
    std::filesystem::remove_all(dir);
    sdl::RasterCache cache(dir);
    const std::string svg = R"(<svg width="3" height="70"/>)";
    const int w = 3, h = 70;  // more rows than one strip holds, and not a whole number of strips
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(y * 3), static_cast<Uint8>(x * 80), 200, 255);
    ASSERT_TRUE(cache.store(svg, w, *s));

    sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target);
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                    &SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    sdl::TexturePtr t = cache.load_texture(renderer.get(), svg, w, h);
    ASSERT_TRUE(t);
    Uint32 format = 0;
    int tw = 0, th = 0;
    SDL_QueryTexture(t.get(), &format, nullptr, &tw, &th);
    EXPECT_EQ(format, sdl::RasterCache::kTextureFormat);
    EXPECT_EQ(tw, w);
    EXPECT_EQ(th, h);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer.get(), t.get(), nullptr, nullptr);
    for (int y : {0, 31, 32, 63, 64, 69})
        for (int x = 0; x < w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x], target->format, &r,
                        &g, &b, &a);
            EXPECT_EQ(r, y * 3) << x << "," << y;
            EXPECT_EQ(g, x * 80) << x << "," << y;
            EXPECT_EQ(b, 200) << x << "," << y;
        }
    std::filesystem::resize_file(cache.path(svg, w), std::filesystem::file_size(cache.path(svg, w)) - 4);
    EXPECT_FALSE(cache.load_texture(renderer.get(), svg, w, h)) << "cut short in the last strip";
    EXPECT_FALSE(cache.load_texture(renderer.get(), svg, 4, h)) << "another width";
}

// The build's rasters are read where the player's own folder has none, checked as the own ones are,
// and never written: what a start makes goes to the own folder.
TEST(RasterCache, TheBuildsRastersAreReadWhenTheOwnFolderHasNone) {
    const std::string own = test::temp_path("rasters_own"), shipped = test::temp_path("rasters_built");
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(shipped);
    const std::string svg = R"(<svg width="2" height="1"><rect width="2" height="1" fill="red"/></svg>)";
    auto filled = [](Uint32 pixel) {
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, sdl::RasterCache::kTextureFormat));
        static_cast<Uint32*>(s->pixels)[0] = static_cast<Uint32*>(s->pixels)[1] = pixel;
        return s;
    };
    auto first_pixel = [](const sdl::SurfacePtr& s) { return s ? static_cast<Uint32*>(s->pixels)[0] : 0u; };
    ASSERT_TRUE(sdl::RasterCache(shipped).store(svg, 2, *filled(0xFF0000FFu)));
    ASSERT_TRUE(sdl::RasterCache(shipped).store_block("text\nblock", *filled(0x80FFFFFFu)));

    sdl::RasterCache cache(own, shipped);
    EXPECT_EQ(first_pixel(cache.load(svg, 2, 1)), 0xFF0000FFu) << "the build's, the own folder having none";
    sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                    &SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    int w = 0, h = 0;
    EXPECT_TRUE(cache.load_block(renderer.get(), "text\nblock", w, h)) << "a text block the same";
    EXPECT_EQ(w * 10 + h, 21);
    EXPECT_FALSE(cache.load(svg, 4, 2)) << "another width is no entry there either";
    EXPECT_FALSE(std::filesystem::exists(own)) << "reading made nothing";

    ASSERT_TRUE(cache.store(svg, 2, *filled(0xFF00FF00u)));
    EXPECT_EQ(first_pixel(cache.load(svg, 2, 1)), 0xFF00FF00u) << "the own entry comes first";
    EXPECT_EQ(first_pixel(sdl::RasterCache(shipped).load(svg, 2, 1)), 0xFF0000FFu) << "the build's untouched";

    // A damaged entry of the build's is a miss like any other.
    const std::string other = R"(<svg width="2" height="1"/>)";
    ASSERT_TRUE(sdl::RasterCache(shipped).store(other, 2, *filled(1)));
    std::filesystem::resize_file(sdl::RasterCache(shipped).path(other, 2), 10);
    EXPECT_FALSE(cache.load(other, 2, 1));

    // With no folder of its own nothing is kept, and the build's are still read.
    sdl::RasterCache read_only("", shipped);
    EXPECT_TRUE(read_only.enabled());
    EXPECT_FALSE(read_only.store(other, 2, *filled(2)));
    EXPECT_EQ(first_pixel(read_only.load(svg, 2, 1)), 0xFF0000FFu);
}

// A warm start reads every shipped picture from the cache: the size the rasteriser made is the size
// the entry is looked for at, at every width a picture is drawn. Each entry read back is painted over
// first, so only a hit gives its colour.
TEST(RasterCache, EveryShippedPictureIsFoundAgainAtTheSizeItWasKept) {
    std::string dir = test::temp_path("rasters_shipped");
    std::filesystem::remove_all(dir);
    const std::string content = std::string(LATCHKEY_SOURCE_DIR) + "/content";
    sdl::TextureCache pictures(nullptr, content, dir);
    sdl::RasterCache cache(dir);
    int tried = 0;
    for (auto& f : std::filesystem::recursive_directory_iterator(content + "/art")) {
        if (f.path().extension() != ".svg") continue;
        std::string image = std::filesystem::relative(f.path(), content).string();
        std::string bytes;
        {
            std::ifstream in(f.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const Vec2 natural = svg_declared_size(bytes).value_or(Vec2{});
        // Drawn small and a little zoomed, as the game asks for it.
        for (float zoom : {0.3f, 1.19f}) {
            const int width = raster_width(natural, natural.x * zoom, natural.y * zoom);
            SCOPED_TRACE(image + " at " + std::to_string(width));
            sdl::SurfacePtr made = pictures.load_surface(image, width);
            ASSERT_TRUE(made);
            ASSERT_EQ(made->w, width);
            const std::string entry = cache.path(bytes, width);
            ASSERT_TRUE(std::filesystem::exists(entry)) << "not kept";
            {
                std::fstream io(entry, std::ios::in | std::ios::out | std::ios::binary);
                io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(entry)) - 4);
                const char mark[4] = {1, 2, 3, 4};
                io.write(mark, 4);
            }
            sdl::SurfacePtr again = pictures.load_surface(image, width);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->h, made->h);
            const auto* last = static_cast<const char*>(again->pixels) +
                               static_cast<std::ptrdiff_t>(again->h - 1) * again->pitch + (again->w - 1) * 4;
            EXPECT_EQ(std::string(last, 4), std::string("\1\2\3\4", 4)) << "rasterised again";
            ++tried;
        }
    }
    EXPECT_GT(tried, 0);
}

}  // namespace
}  // namespace lk
