/*
 * Passes log lines to the page as null-terminated copies, numbered 0 for debug, 1 for warning, 2
 * otherwise.
 */
#include "backends/web/web_log.h"

#include <string>

#include "backends/web/js_calls.h"

namespace lk::web {

void ConsoleLogSink::write(LogLevel level, std::string_view line) {
    std::string text(line);
    lk_page_log(level == LogLevel::debug ? 0 : level == LogLevel::warning ? 1 : 2, text.c_str());
}

}  // namespace lk::web
