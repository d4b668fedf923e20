// The scene's quick JSON reader beside the library's: whatever text the quick reader says it read,
// the library reads too, with the same calls in the same order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/json_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const lk::json_calls::Read r = lk::json_calls::both(text);
    if (r.quick_read && (!r.library_read || r.quick != r.library)) std::abort();
    return 0;
}
