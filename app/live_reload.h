#pragma once
// `--watch`: the game reloads its scene when one of the scene's files changes, as a restart would
// (progress comes back from the save file), and shows content errors on screen instead of quitting.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lk {

class Node;
class GameSession;

// Notices a change of any of a set of files (written, replaced, made or removed).
class SceneWatch {
public:
    void watch(const std::vector<std::string>& files);
    // True once per change since the last call (or since watch()).
    bool changed();
    const std::vector<std::string>& files() const { return files_; }

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp_of(const std::string& file);
    std::vector<std::string> files_;
    std::vector<Stamp> stamps_;
};

// A scene that shows `lines` (the content errors) over a dark screen.
std::unique_ptr<Node> error_scene(const std::vector<std::string>& lines);

// Loads `scene_path` again: on success the session restarts on it, otherwise on the error screen.
// Either way `watch` then follows the files read and `errors` holds the lines shown (none on success).
void reload_scene(GameSession& game, const std::string& scene_path, SceneWatch& watch,
                  std::vector<std::string>& errors);

}  // namespace lk
