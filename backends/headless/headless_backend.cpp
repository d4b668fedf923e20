/*
 * Ties the recording platform to an optional drawing backend. The constructor points captures and
 * cursors at the drawing backend, begin_frame delivers the answers queued so far before drawing
 * starts, and end_frame returns false once the game has asked to quit.
 */
#include "backends/headless/headless_backend.h"

namespace lk {

HeadlessBackend::HeadlessBackend(std::string data_dir, std::string content_dir,
                                 std::unique_ptr<Backend> drawing)
    : platform_(std::move(data_dir), std::move(content_dir)), drawing_(std::move(drawing)) {
    if (drawing_) {
        platform_.use_capture(&drawing_->platform().capture());
        platform_.device_.drawn = &drawing_->platform().device();
    }
}

bool HeadlessBackend::begin_frame(World& world) {
    platform_.deliver();
    if (drawing_) drawing_->begin_frame(world);
    return true;
}

bool HeadlessBackend::end_frame(World& world) {
    if (drawing_) drawing_->end_frame(world);
    return !platform_.device_.quit_requested;
}

bool HeadlessBackend::screenshot(World& world, const std::string& path, std::string& error) {
    if (drawing_) return drawing_->screenshot(world, path, error);
    (void)path;
    error = "no renderer in this run (a headless run draws only with --screenshot)";
    return false;
}

double HeadlessBackend::seconds_now(double game_seconds) {
    // Without a renderer the game's own time is the clock, so timing does not depend on the
    // machine's speed.
    return drawing_ ? drawing_->seconds_now(game_seconds) : game_seconds;
}

}  // namespace lk
