#pragma once
// Log lines to the browser's console: debug, warning and error at the console's own levels.
#include "platform/log/log.h"

namespace lk::web {

class ConsoleLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

}  // namespace lk::web
