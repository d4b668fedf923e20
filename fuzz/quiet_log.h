#pragma once
// Fuzz targets try what code does with input, not what it logs; kept lines would only grow.
#include <memory>
#include <string_view>

#include "platform/log/log.h"

namespace fuzz {

inline void quiet_log() {
    struct Quiet final : lk::LogSink {
        void write(lk::LogLevel, std::string_view) override {}
    };
    lk::log::set_sink(std::make_shared<Quiet>());
}

}  // namespace fuzz
