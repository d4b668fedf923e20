// A build without an image decoder refuses downloaded pictures.
#include <string>

#include "platform/services/images.h"

namespace lk {

void Images::decode(const std::string& name, std::string, int, std::function<void(const Decoded&)> done) {
    Decoded d;
    d.error = "this build cannot decode downloaded images (" + name + ")";
    if (done) done(d);
}

}  // namespace lk
