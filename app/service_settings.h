#pragma once
// Every name the game reads from the settings file's "services", with what its value must be, so a
// misspelt name or a value the game cannot use is warned about instead of quietly doing nothing.
#include <string>
#include <vector>

namespace lk {

// "" when `value` suits the service setting `name`; else why not, as a warning's text.
std::string check_service_setting(const std::string& name, const std::string& value);
// Every name the game reads.
std::vector<std::string> known_service_settings();

}  // namespace lk
