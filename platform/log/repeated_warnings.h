#pragma once
// Warnings that someone outside the game can cause at will (a host page's flood of calls): each kind
// is written in full at most `burst` times in a window of `window_seconds`; the rest of the window's
// lines of that kind are counted and summed up in one line once the window has passed.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lk {

class RepeatedWarnings {
public:
    // `clock` gives the time in seconds.
    RepeatedWarnings(int burst, double window_seconds, std::function<double()> clock)
        : burst_(burst), window_(window_seconds), clock_(std::move(clock)) {}

    // Writes `line` as a warning unless `kind` has had its burst in this window.
    void warn(std::string_view kind, std::string_view line);
    // Writes "N more KIND in the last W s" for each kind whose window has passed with lines held back.
    void flush();

private:
    struct Window {
        double start = 0;
        int written = 0;
        int held = 0;
    };
    void close(const std::string& kind, Window& w);

    int burst_;
    double window_;
    std::function<double()> clock_;
    std::map<std::string, Window, std::less<>> kinds_;
};

}  // namespace lk
