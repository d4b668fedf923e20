#pragma once
// The authoring commands: the progress graph of a scene and the list of component classes.
#include <iosfwd>
#include <string>

namespace lk {

// Writes the scene's progress graph as DOT to `out_path` ("" : to `out`), and an SVG beside it when
// Graphviz's dot is installed. The check's errors go to `err`; 1 when there are any.
int run_graph(const std::string& scene, const std::string& content_dir, const std::string& out_path,
              std::ostream& out, std::ostream& err);
// Every registered component class with its fields (name, type, default) and named operations.
int run_components(std::ostream& out);

}  // namespace lk
