#pragma once
// The game's log lines go to SDL's log on the desktop (debug lines show with SDL's own verbosity set).
#include "platform/log/log.h"

namespace lk::sdl {

class SdlLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

}  // namespace lk::sdl
