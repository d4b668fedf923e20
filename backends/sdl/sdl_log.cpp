/*
 * Sends each log line to SDL's application category at the matching priority, from a copy, since a
 * string_view need not end in a null.
 */
#include "backends/sdl/sdl_log.h"

#include <SDL.h>

#include <string>

namespace lk::sdl {

void SdlLogSink::write(LogLevel level, std::string_view line) {
    std::string text(line);
    switch (level) {
        case LogLevel::debug:
            // Behind a fixed "%s", a percent sign in the line prints as written.
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case LogLevel::warning:
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
        case LogLevel::error:
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
            break;
    }
}

}  // namespace lk::sdl
