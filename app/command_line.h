#pragma once
// The whole command line: options, settings file, backend choice and the run itself.
#include <iosfwd>
#include <string>
#include <vector>

namespace lk {

// The program's entry; returns the process exit code (0 ok, 1 run error, 2 bad command line,
// settings file or replay script, 3 a replay expect failed).
int run_command_line(int argc, char** argv);
// The same with the arguments (no program name) and the output streams given, for tests.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Where the content folder is: `given` when set, else the source tree the build came from, else
// "content" beside the executable. "" when none is found.
std::string find_content_dir(const std::string& given);
// $XDG_DATA_HOME/latchkey, else ~/.local/share/latchkey; "" when neither can be formed.
std::string default_data_dir();
// The per-user cache folder for SVG rasters ("" when neither XDG_CACHE_HOME nor HOME is set).
std::string default_cache_dir();

}  // namespace lk
