#pragma once
// Plain log lines at three levels, to whatever sink the backend installs (SDL's log, the browser
// console, or a recorder in tests). No prefix or time stamp is added here.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

enum class LogLevel { debug, warning, error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// Writes to standard error ("debug: ..."), the fallback before a backend installs its own.
class StderrLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
    bool show_debug = false;
};

// Keeps every line, for tests.
class RecordingLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void write(LogLevel level, std::string_view line) override {
        lines.push_back({level, std::string(line)});
    }
    bool contains(LogLevel level, std::string_view text) const;
    std::vector<Line> lines;
};

namespace log {
// Installs the sink for the whole process; null restores the standard-error sink.
void set_sink(std::shared_ptr<LogSink> sink);
LogSink& sink();
void debug(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
}  // namespace log

}  // namespace lk
