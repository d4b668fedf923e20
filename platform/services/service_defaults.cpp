// What a platform offers when its backend has nothing better: the push stand-in, granted permissions,
// the system clock, and the refusals of builds without a picker or an image decoder.
#include <chrono>

#include "platform/log/log.h"
#include "platform/services/platform.h"

namespace lk {

// Both callbacks are dropped unnamed, so code that waits for the picker to close would wait
// forever.
void Dialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)>,
                   std::function<void(const DateTime&)>) {
    log::warning(std::string(picker == Picker::date ? "date" : "time") + " picker from " + start.text() +
                 " not shown: this build has none");
}

double Device::local_time() {
    using namespace std::chrono;
    // The double keeps the fraction of a second. The system clock can jump either way when it is
    // set, so differences between two readings may be negative.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Ignores the name, so a caller that requests only what is not granted never reaches
// request_permission.
bool Device::permission_granted(const std::string&) {
    return true;
}

void Device::request_permission(const std::string& permission) {
    log::debug("permission " + permission + " needs no request here");
}

// The refusal is returned directly: ok stays false and size zero from the defaults of Decoded.
Images::Decoded Images::decode(const std::string& name, const std::string&, int) {
    Decoded d;
    d.error = "this build cannot decode downloaded images (" + name + ")";
    return d;
}

void PushStandIn::initialize(const std::string& id) {
    app_id = id;
    log::debug("push: stand-in service started for application " + id);
}

// Hides values but keeps names: ?id=7&x=a=b gives ?id=***&x=***, because each pair is cut at its
// first equals sign.
std::string redact_url(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    std::string query = url.substr(q + 1);
    auto hash = query.find('#');
    if (hash != std::string::npos) query.resize(hash);
    std::size_t start = 0;
    bool first = true;
    // An empty query still makes one pass that adds nothing, so an address ending in ? comes back
    // unchanged.
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = pair.find('=');
        if (!first) out += '&';
        out += eq == std::string::npos ? pair : pair.substr(0, eq) + "=***";
        first = false;
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

}  // namespace lk
