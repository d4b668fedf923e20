// A scene that includes other files, on any text: the input is up to five files split at lines of
// "----" (main.json, then a.json, b.json, sub/c.json, sub/d.json), written to a folder of their own; the
// scene is loaded and checked from main.json. Includes, their cycles, their depth and what they hold
// are reported as errors, never a crash.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/register_components.h"
#include "fuzz/quiet_log.h"
#include "platform/scene/loader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 5> kFiles = {"main.json", "a.json", "b.json", "sub/c.json", "sub/d.json"};

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("latchkey-fuzz-includes-" + std::to_string(::getpid()));
        fs::create_directories(d / "sub");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (lk::register_all_components(), fuzz::quiet_log(), true);
    (void)ready;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSplit = "\n----\n";
    for (const char* name : kFiles) {
        const std::size_t end = std::min(rest.find(kSplit), rest.size());
        std::ofstream out(folder() / name, std::ios::binary | std::ios::trunc);
        out.write(rest.data(), static_cast<std::streamsize>(end));
        rest.remove_prefix(std::min(end + kSplit.size(), rest.size()));
    }
    const std::string main = (folder() / kFiles[0]).string();
    auto loaded = lk::load_scene_file(main);
    (void)loaded;
    auto errors = lk::check_scene_file(main);
    (void)errors;
    return 0;
}
