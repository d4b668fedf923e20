/*
 * Opens the real desktop backend offscreen, runs a world over it and turns each drawn frame into
 * pixels for tests to compare. A test calls open first, adds nodes through the helpers, then calls
 * step or draw and reads colours with at or pixel. The frame travels through a PNG file and back
 * into a surface, and the reads refer to the latest one. The world is built on the desktop's
 * platform, so it has to be destroyed before the desktop.
 */
#pragma once
// An offscreen desktop with a world over it, and the drawn frame read back as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "backends/sdl/desktop.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"

namespace lk::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The directory name holds the process id, so tests running in parallel do not overwrite each
// other's frame.png.
inline std::string temp_path(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("latchkey_sdl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class DesktopTest : public ::testing::Test {
protected:
    // May be called repeatedly within a test: each call drops the old world and desktop and starts
    // with an empty root.
    void open(int width = 160, int height = 72, std::map<std::string, std::string> services = {}) {
        world.reset();
        desktop.reset();
        register_builtin_components();
        sdl::DesktopOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        o.content_dir = LATCHKEY_FIXTURES;
        o.data_dir = temp_path("data");
        o.services = std::move(services);
        std::string error;
        desktop = sdl::Desktop::create(o, &error);
        // On failure this leaves open() but not the test that called it.
        ASSERT_TRUE(desktop) << error;
        world = std::make_unique<World>(desktop->platform());
        world->set_root(std::make_unique<Node>("root"));
        // at() converts world points with this size, so it must match the size the desktop was
        // given.
        window = {static_cast<float>(width), static_cast<float>(height)};
    }
    void TearDown() override {
        world.reset();
        desktop.reset();
    }

    Node& add(const std::string& name, Vec3 pos = {}) {
        Node& n = world->root().add_child(name);
        n.set_local_position(pos);
        return n;
    }
    Sprite& sprite(const std::string& name, const std::string& image, Vec3 pos, Vec2 size, int order = 0) {
        auto& s = add(name, pos).add<Sprite>();
        s.image = image;
        s.size = size;
        s.order = order;
        return s;
    }
    Image& rect(const std::string& name, Vec3 pos, Vec2 size, Color c, int order = 0) {
        auto& i = add(name, pos).add<Image>();
        i.size = size;
        i.color = c;
        i.order = order;
        return i;
    }

    // One frame of the loop: events, update, draw; then the picture is read back.
    void step() {
        desktop->pump(*world);
        world->frame(1.0f / 60);
        desktop->render(*world);
        grab();
    }
    // Draws without advancing the world.
    void draw() {
        desktop->pump(*world);
        desktop->render(*world);
        grab();
    }
    void grab() {
        std::string path = temp_path("frame.png"), error;
        ASSERT_TRUE(desktop->write_png(path, error)) << error;
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        // A fixed byte order of red, green, blue, alpha lets pixel() read the channels as bytes 0,
        // 1 and 2 on any machine.
        frame.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(s);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->w, static_cast<int>(window.x));
        ASSERT_EQ(frame->h, static_cast<int>(window.y));
    }
    Rgb pixel(int x, int y) const {
        if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return {-1, -1, -1};
        // Rows are stepped by pitch, because a surface may pad them beyond four bytes a pixel.
        auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The pixel under a world point.
    Rgb at(Vec2 world_point) const {
        // World y points up and window y down. In the default 160 by 72 window a unit is 10
        // pixels, so the point (3, 1) becomes pixel (110, 26).
        Vec2 px = world_to_window(world_point, window);
        return pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }

    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // Members are destroyed in reverse order, so the world goes before the desktop even without
    // TearDown.
    std::unique_ptr<sdl::Desktop> desktop;
    std::unique_ptr<World> world;
    std::unique_ptr<SDL_Surface, FreeSurface> frame;
    Vec2 window{160, 72};
};

// Each channel is compared on its own; the tolerance absorbs rounding in blending and scaling.
// With 12, a channel of 120 still passes for 128.
inline bool near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Lives in the namespace of Rgb so that failure messages can find it.
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

}  // namespace lk::test
