/*
 * Formats through a fixed stack buffer and returns an empty string when snprintf reports an error.
 */
#include "platform/core/number_text.h"

#include <cstdio>

namespace lk {

std::string number_text(double v, int precision) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace lk
