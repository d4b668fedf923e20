#pragma once
// A number as text the way a stream writes it by default (printf's %g: `precision` significant digits,
// no trailing zeros), without the stream library, which costs the web program its whole locale machinery.
#include <string>

namespace lk {

std::string number_text(double v, int precision = 6);

}  // namespace lk
