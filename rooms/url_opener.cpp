/*
 * Opens an address through the installed page opener on the web and through the device otherwise;
 * the opener sits in one process-wide slot that starts out null.
 */
#include "rooms/url_opener.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

namespace rooms {

namespace {
std::shared_ptr<PageUrlOpener>& page_opener() {
    // Built on first use, so installing an opener does not depend on the order in which statics
    // are initialised.
    static std::shared_ptr<PageUrlOpener> opener;
    return opener;
}
}  // namespace

void set_page_url_opener(std::shared_ptr<PageUrlOpener> opener) {
    page_opener() = std::move(opener);
}

void open_address(lk::World& world, const std::string& address) {
    if (address.empty()) {
        lk::log::warning("no address to open");
        return;
    }
    if (world.settings().is_web() && page_opener()) {
        page_opener()->open(address);
        return;
    }
    world.platform().device().open_url(address);
}

}  // namespace rooms
