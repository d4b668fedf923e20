#pragma once
// The JSON walk behind the loader: parses scene text, builds the nodes and components, then resolves
// references once every node exists.
#include <string>

#include "platform/scene/loader.h"

namespace lk {

// Every error and warning found; the tree only when there are no errors. Never throws.
SceneLoadResult read_scene(const std::string& text, const std::string& file_label);

}  // namespace lk
