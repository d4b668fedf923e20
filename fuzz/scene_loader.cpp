// The scene loader and the content check on any text: errors are reported, never a crash.
#include <cstdint>
#include <string>

#include "app/register_components.h"
#include "platform/scene/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (lk::register_all_components(), true);
    (void)registered;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = lk::load_scene_text(text, "fuzz");
    (void)loaded;
    auto errors = lk::check_scene_text(text, "fuzz");
    (void)errors;
    return 0;
}
