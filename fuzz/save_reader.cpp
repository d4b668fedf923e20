// The save file reader on any bytes: it must answer readable or not, never crash or claim much memory;
// what it accepts must write back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Global::SaveData d;
    std::string error;
    if (!save_file::decode(bytes, d, error)) return 0;
    Global::SaveData again;
    if (!save_file::decode(save_file::encode(d), again, error) || !(again == d)) std::abort();
    return 0;
}
