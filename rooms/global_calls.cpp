/*
 * Looks an operation up by name on Global's registered type and runs it, turning both a missing
 * operation and a failed call into false.
 */
#include "rooms/global_calls.h"

#include "core/global.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

namespace rooms {

bool call_global(Global& global, std::string_view op, const std::string& argument) {
    const lk::TypeInfo* info = lk::Registry::instance().find_for(global);
    // Tested before the call so that an absent operation leaves a debug line, while a call that
    // fails leaves a warning.
    if (!info || info->operations.find(op) == info->operations.end()) {
        lk::log::debug("Global." + std::string(op) + " is not available yet");
        return false;
    }
    std::string error;
    if (!lk::Registry::instance().call(global, op, argument, &error)) {
        lk::log::warning(error);
        return false;
    }
    return true;
}

}  // namespace rooms
