// Log lines never show a query's values: queries carry access keys.
#include <string>

#include "platform/services/http.h"

namespace lk {

// Copies up to the question mark, then rebuilds the query pair by pair: ?a=1&b becomes ?a=***&b, a
// bare name being kept as it is.
std::string redact_url(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    std::string query = url.substr(q + 1);
    auto hash = query.find('#');
    // Without this cut, a fragment after a bare name would reach the output.
    if (hash != std::string::npos) query.resize(hash);
    std::size_t start = 0;
    bool first = true;
    // The <= lets a trailing & yield one last empty pair, so that & is kept.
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
