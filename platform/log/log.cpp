/*
 * Sends log lines to one sink shared by the whole process. The sink sits in a function-local
 * static, made on first use, so logging works before a backend has installed its own.
 */
#include "platform/log/log.h"

#include <cstdio>

namespace lk {

void StderrLogSink::write(LogLevel level, std::string_view line) {
    if (level == LogLevel::debug && !show_debug) return;
    const char* tag = level == LogLevel::debug ? "debug" : level == LogLevel::warning ? "warning" : "error";
    // A string_view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(line.size()), line.data());
}

// The whole text must be equal; a part of a line does not match.
bool RecordingLogSink::contains(LogLevel level, std::string_view text) const {
    for (auto& l : lines)
        if (l.level == level && l.text == text) return true;
    return false;
}

namespace log {
namespace {
std::shared_ptr<LogSink>& current() {
    static std::shared_ptr<LogSink> s = std::make_shared<StderrLogSink>();
    return s;
}
}  // namespace

void set_sink(std::shared_ptr<LogSink> s) {
    current() = s ? std::move(s) : std::make_shared<StderrLogSink>();
}
// The reference does not keep the sink alive: set_sink() may destroy it.
LogSink& sink() {
    return *current();
}
void debug(std::string_view line) {
    current()->write(LogLevel::debug, line);
}
void warning(std::string_view line) {
    current()->write(LogLevel::warning, line);
}
void error(std::string_view line) {
    current()->write(LogLevel::error, line);
}
}  // namespace log

}  // namespace lk
