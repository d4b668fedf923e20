// A build without an image decoder refuses downloaded pictures.
#include <string>

#include "platform/services/images.h"

namespace lk {

Images::Decoded Images::decode(const std::string& name, const std::string&, int) {
    Decoded d;
    d.error = "this build cannot decode downloaded images (" + name + ")";
    return d;
}

}  // namespace lk
