// The replay script parser on any text: a script is read or refused with its line, never a crash.
#include <cstdint>
#include <string_view>

#include "backends/headless/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    lk::ReplayScript script;
    lk::ReplayError error;
    lk::parse_replay(text, script, error);
    return 0;
}
