#include <string>

#include "platform/log/log.h"
#include "platform/services/push_service.h"

namespace lk {

void PushStandIn::initialize(const std::string& id) {
    // A repeated call replaces the earlier id.
    app_id = id;
    log::debug("push: stand-in service started for application " + id);
}

}  // namespace lk
