// What a device offers when its backend has nothing better: the system clock, granted permissions.
#include <chrono>
#include <string>

#include "platform/log/log.h"
#include "platform/services/device.h"

namespace lk {

double Device::local_time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Device::permission_granted(const std::string&) {
    return true;
}

void Device::request_permission(const std::string& permission) {
    log::debug("permission " + permission + " needs no request here");
}

}  // namespace lk
