/*
 * Polls file stamps and swaps the scene of a running session when asked. SceneWatch keeps one
 * stamp per file and compares it with the disk on each call of changed. reload_scene loads the
 * scene, renews the watched set, and restarts the session either on the new root or on the text
 * screen that error_scene builds, so a broken file still leaves something running and watched.
 */
#include "app/live_reload.h"

#include <algorithm>

#include "app/game_session.h"
#include "platform/core/node.h"
#include "platform/render/visuals.h"
#include "platform/scene/loader.h"

namespace lk {

// A missing file, or one that is not a regular file, gets the default stamp, so its appearing or
// vanishing counts as a change. The error codes keep a file that disappears between the calls from
// throwing.
SceneWatch::Stamp SceneWatch::stamp_of(const std::string& file) {
    Stamp s;
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return s;
    s.exists = true;
    s.time = std::filesystem::last_write_time(file, ec);
    s.size = std::filesystem::file_size(file, ec);
    return s;
}

void SceneWatch::watch(const std::vector<std::string>& files) {
    files_ = files;
    stamps_.clear();
    for (auto& f : files_)
        stamps_.push_back(stamp_of(f));
}

bool SceneWatch::changed() {
    bool any = false;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        Stamp now = stamp_of(files_[i]);
        // There is no early exit: every stamp is renewed in one pass, so several files saved
        // together give one true, not one for each file.
        if (!(now == stamps_[i])) {
            stamps_[i] = now;
            any = true;
        }
    }
    return any;
}

std::unique_ptr<Node> error_scene(const std::vector<std::string>& lines) {
    // Laid out like a game scene: the root scaled to design pixels, the origin at the screen's centre.
    auto root = std::make_unique<Node>("Canvas");
    root->set_local_scale({0.01f, 0.01f, 0.01f});
    Node& back = root->add_child("errors_back");
    auto& shade = back.add<Image>();
    shade.color = {0.12f, 0.1f, 0.14f, 1};
    shade.size = {1600, 720};
    auto line = [&](const std::string& text, float y, float size, Color colour) {
        Node& n = root->add_child("error_line");
        n.set_local_position({0, y, 0});
        auto& label = n.add<TextLabel>();
        label.text = text;
        label.font_size = size;
        label.color = colour;
        label.align = "left";
        label.size = {1520, size * 1.3f};
        label.order = 1;
    };
    line("The scene has content errors; the game reloads when its files change.", 320, 30,
         {1, 0.8f, 0.45f, 1});
    const std::size_t shown = 22;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i)
        line(lines[i], 270 - 27.0f * static_cast<float>(i), 19, {0.95f, 0.95f, 0.95f, 1});
    // The last error row lies at 270 - 27 * 21 = -297 and this one at -324, still inside the half
    // height of 360. With 25 lines, 22 are shown and this says 3 more.
    if (lines.size() > shown)
        line("... and " + std::to_string(lines.size() - shown) + " more (run latchkey check)",
             270 - 27.0f * static_cast<float>(shown), 19, {1, 0.8f, 0.45f, 1});
    return root;
}

void reload_scene(GameSession& game, const std::string& scene_path, SceneWatch& watch,
                  std::vector<std::string>& errors) {
    errors.clear();
    SceneLoadResult scene = load_scene_file(scene_path);
    std::vector<std::string> files = {scene_path};
    // Adds a file once, since the same one can turn up among the errors and in the old watch list.
    auto follow = [&](const std::string& f) {
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    };
    if (scene.ok()) {
        for (auto& f : scene.sources.files())
            follow(f);
        watch.watch(files);
        game.restart_with(std::move(scene.root));
        return;
    }
    for (auto& e : scene.errors) {
        errors.push_back(e.text());
        if (!e.file.empty()) follow(e.file);
    }
    // Files read before the error still matter: the fix may be in any of them.
    for (auto& f : watch.files())
        follow(f);
    if (errors.empty()) errors.push_back(scene_path + ": the scene has no root node");
    watch.watch(files);
    game.restart_with(error_scene(errors));
}

}  // namespace lk
