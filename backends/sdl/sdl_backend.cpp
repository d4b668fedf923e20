/*
 * Runs the frame loop's calls against one owned Desktop in one of two modes, fixed at
 * construction. With a window, each frame pumps events, renders and then waits for its turn.
 * Offscreen, a frame only calls deliver, is rendered when a capture is pending, and never waits,
 * so a headless run goes as fast as its caller.
 */
#include "backends/sdl/sdl_backend.h"

namespace lk::sdl {

namespace {

class SdlBackend final : public Backend {
public:
    SdlBackend(std::unique_ptr<Desktop> desktop, bool offscreen)
        : desktop_(std::move(desktop)), offscreen_(offscreen) {}

    Platform& platform() override { return desktop_->platform(); }

    bool begin_frame(World& world) override {
        if (offscreen_) {
            desktop_->deliver();
            return true;
        }
        return desktop_->pump(world);
    }

    bool end_frame(World& world) override {
        // A capture is taken when its frame is drawn, so an offscreen frame with one pending must
        // render or the request would stay unanswered.
        if (!offscreen_ || desktop_->capture_pending()) desktop_->render(world);
        return true;
    }

    bool screenshot(World& world, const std::string& path, std::string& error) override {
        // Offscreen frames are not drawn as they run; draw the current one now.
        if (offscreen_) desktop_->render(world);
        return desktop_->write_png(path, error);
    }

    void wait_for_next_frame() override {
        if (!offscreen_) desktop_->wait_for_next_frame();
    }

    double seconds_now(double) override { return desktop_->seconds_now(); }
    int frames_drawn() const override { return desktop_->frames_drawn(); }

private:
    std::unique_ptr<Desktop> desktop_;
    bool offscreen_;
};

}  // namespace

std::unique_ptr<Backend> make_backend(const DesktopOptions& options, std::string& error) {
    auto desktop = Desktop::create(options, &error);
    if (!desktop) return nullptr;
    return std::make_unique<SdlBackend>(std::move(desktop), options.offscreen);
}

}  // namespace lk::sdl
