// A window shows a large picture it has never rasterised from a half-width raster for one frame, then
// sharp; small pictures and offscreen drawing are sharp at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/textures.h"
#include "sdl/desktop_fixture.h"

namespace lk {
namespace {

int width_of(SDL_Texture* t) {
    int w = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
    return w;
}

TEST(RoughFirst, ALargeNewPictureIsShownRoughThenSharp) {
    const std::string content = test::temp_path("rough_content"), cache = test::temp_path("rough_cache");
    std::filesystem::remove_all(cache);
    std::filesystem::create_directories(content);
    std::ofstream(content + "/big.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="512"><rect width="1024" height="512" fill="#336699"/></svg>)";
    std::ofstream(content + "/small.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="red"/></svg>)";
    sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                    &SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);

    for (bool window : {true, false}) {
        std::filesystem::remove_all(cache);
        sdl::TextureCache textures(renderer.get(), content, cache, window);
        EXPECT_EQ(width_of(textures.get("small.svg", 64, 64)), 64);
        EXPECT_EQ(width_of(textures.get("big.svg", 1024, 512)), window ? 512 : 1024) << window;
        EXPECT_EQ(textures.sharpen_one(), window) << "one picture to make sharp";
        EXPECT_EQ(width_of(textures.get("big.svg", 1024, 512)), 1024);
        EXPECT_FALSE(textures.sharpen_one()) << "nothing left to sharpen";
        // Kept on disk at full size: the next start shows it sharp at once.
        sdl::TextureCache next(renderer.get(), content, cache, window);
        EXPECT_EQ(width_of(next.get("big.svg", 1024, 512)), 1024);
        EXPECT_FALSE(next.sharpen_one());
    }
}

}  // namespace
}  // namespace lk
