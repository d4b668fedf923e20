#pragma once
// Opening an address from inside the web page. The address is handed to the page's open function as
// an argument and never spliced into script text, so no address can run as script.
#include <memory>
#include <string>

namespace lk {
class World;
}

namespace rooms {

class PageUrlOpener {
public:
    virtual ~PageUrlOpener() = default;
    // Opens `address` in a new browser tab.
    virtual void open(const std::string& address) = 0;
};

// Process-wide; the web backend installs its opener. Null restores the default.
void set_page_url_opener(std::shared_ptr<PageUrlOpener> opener);

// On the web through the page opener (the device's opener while none is installed); elsewhere
// through the device's address opener.
void open_address(lk::World& world, const std::string& address);

}  // namespace rooms
