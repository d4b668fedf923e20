#pragma once
// Scene files: a JSON tree of nodes and their components, read through the component Registry so the
// loader knows no class by name. Loading never throws and never half-succeeds: any error leaves the
// result without a root and lists every error found, each with its file, JSON path and reason.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/scene/scene_sources.h"

namespace lk {

struct SceneError {
    std::string file;
    std::string json_path;  // JSON pointer of the offending value, "" for the whole document
    std::string reason;
    // "file: /root/children/3/components/0/door_val: reason" (no path part when json_path is empty).
    std::string text() const;
};

struct SceneLoadResult {
    std::unique_ptr<Node> root;  // null when there are errors
    std::vector<SceneError> errors;
    // Doubtful but loadable content, e.g. a reference through a sibling name used twice (it resolves
    // to the first). Also written to the log.
    std::vector<SceneError> warnings;
    // Where every node and component of `root` was written.
    SceneSources sources;
    bool ok() const { return root != nullptr && errors.empty(); }
};

// Nesting of JSON arrays and objects deeper than this is rejected before it is walked.
constexpr int kSceneMaxDepth = 256;
constexpr std::size_t kSceneMaxBytes = std::size_t{64} << 20;
// A scene may include files that include others, this many deep.
constexpr std::size_t kSceneMaxIncludeDepth = 16;
// Includes in one scene, counted as written: the shipped game has 41.
constexpr std::size_t kSceneMaxIncludes = 1024;
// Past this many errors the rest are summarised in one line.
constexpr std::size_t kSceneMaxErrors = 500;

SceneLoadResult load_scene_file(const std::string& path);
SceneLoadResult load_scene_text(const std::string& json, const std::string& file_label);

// Validates without building a usable tree; every error found.
std::vector<SceneError> check_scene_file(const std::string& path);
std::vector<SceneError> check_scene_text(const std::string& json, const std::string& file_label);

}  // namespace lk
