/*
 * Limits warnings by kind, each kind with its own window and counts. warn() writes or counts a
 * line and flush() sums up windows that have passed; without calls to flush(), held lines go
 * unreported until the same kind warns again.
 */
#include "platform/log/repeated_warnings.h"

#include <cmath>

#include "platform/log/log.h"

namespace lk {

void RepeatedWarnings::close(const std::string& kind, Window& w) {
    if (w.held > 0) {
        auto seconds = static_cast<long>(std::lround(window_));
        log::warning(std::to_string(w.held) + " more " + kind + " in the last " + std::to_string(seconds) +
                     " s");
    }
    w = {};
}

void RepeatedWarnings::warn(std::string_view kind, std::string_view line) {
    double now = clock_();
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) it = kinds_.emplace(std::string(kind), Window{now, 0, 0}).first;
    Window& w = it->second;
    // With a burst of 3, ten lines in one window write three and hold seven; the next line after
    // it first brings out "7 more", then is written itself.
    if (now - w.start >= window_) {
        close(it->first, w);
        w.start = now;
    }
    if (w.written < burst_) {
        ++w.written;
        log::warning(line);
    } else {
        ++w.held;
    }
}

void RepeatedWarnings::flush() {
    double now = clock_();
    for (auto it = kinds_.begin(); it != kinds_.end();) {
        if (now - it->second.start < window_) {
            ++it;
            continue;
        }
        close(it->first, it->second);
        // Dropping the finished kind keeps the map from holding kinds that have gone quiet.
        it = kinds_.erase(it);
    }
}

}  // namespace lk
