#pragma once
// The JSON walk behind the loader: parses scene text, builds the nodes and components, then resolves
// references once every node exists.
#include <functional>
#include <string>

#include "platform/scene/loader.h"

namespace lk {

// Reads an included file by its path: false with `error.reason` set when it cannot.
using SceneFileReader = std::function<bool(const std::string& path, std::string& text, SceneError& error)>;

// Every error and warning found; the tree only when there are no errors. Never throws. Includes are
// read through `read_file`, relative to the folder of `file_label`.
SceneLoadResult read_scene(const std::string& text, const std::string& file_label,
                           SceneFileReader read_file = {});

}  // namespace lk
