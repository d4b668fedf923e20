#pragma once
// Content checks: what `latchkey check` finds beyond what the loader rejects. A check runs on a
// scene that loaded cleanly and reports every error with the file and JSON path an author edits.
//
// Two ways to contribute a check:
//   - a rule of one component class, run on every component of that class in tree order:
//       lk::Registry::instance().add_content_rule<Door_script>("door number",
//           [](const Door_script& d, lk::ContentCheck& check) {
//               if (d.door_val > 314) check.error(d, "door_val", "no such door number");
//           });
//   - a scene-wide pass, run once after every component rule (collect passes first, then verify
//     passes, each in the order added):
//       lk::add_scene_check("views have hotspots", lk::CheckPhase::verify, [](lk::ContentCheck& check)
//       {...});
// Rules and passes share data through `check.shared<T>()`, one T per run.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/loader.h"
#include "platform/scene/scene_sources.h"

namespace lk {

class Node;
class Component;

class ContentCheck {
public:
    ContentCheck(const Node& root, const SceneSources& sources, std::string scene_file,
                 std::string content_dir);

    const Node& root() const { return root_; }
    const std::string& scene_file() const { return scene_file_; }
    // The folder image and sound paths are relative to; "" when unknown (files are then not checked).
    const std::string& content_dir() const { return content_dir_; }

    // `field` names a field of the component, or a path below it ("sounds/2/clip"); "" for the
    // component itself.
    void error(const Component& c, std::string_view field, std::string reason);
    void error(const Node& n, std::string reason);
    void error_at(SourceSpot at, std::string reason);

    SourceSpot spot(const Component& c, std::string_view field = {}) const;
    SourceSpot spot(const Node& n) const;

    // True when `relative` names a regular file under the content folder (always true without one).
    bool content_file_exists(std::string_view relative) const;

    template <class T>
    T& shared() {
        auto& slot = shared_[typeid(T)];
        if (!slot.has_value()) slot = std::make_shared<T>();
        return *std::any_cast<std::shared_ptr<T>&>(slot);
    }

    const std::vector<SceneError>& errors() const { return errors_; }
    std::vector<SceneError> take_errors() { return std::move(errors_); }

private:
    const Node& root_;
    const SceneSources& sources_;
    std::string scene_file_;
    std::string content_dir_;
    std::vector<SceneError> errors_;
    std::unordered_map<std::type_index, std::any> shared_;
};

enum class CheckPhase {
    collect,  // gathers what the scene offers (after the component rules)
    verify,   // judges it (after every collect pass)
};

using ScenePass = std::function<void(ContentCheck&)>;
// A pass added again under the same name replaces the first.
void add_scene_check(std::string name, CheckPhase phase, ScenePass pass);

// Every component rule, then every pass, on a loaded tree; `done`, when given, sees the finished run
// (its shared data) before it ends.
std::vector<SceneError> run_content_checks(const Node& root, const SceneSources& sources,
                                           const std::string& scene_file, const std::string& content_dir,
                                           const std::function<void(ContentCheck&)>& done = {});

// Loads the scene as the game would; the loader's errors when it does not load, else the content
// checks' errors. The loader's warnings go to `warnings` when given.
std::vector<SceneError> check_scene_content(const std::string& path, const std::string& content_dir,
                                            std::vector<SceneError>* warnings = nullptr);
std::vector<SceneError> check_scene_content_text(const std::string& json, const std::string& file_label,
                                                 const std::string& content_dir);

}  // namespace lk
