#include "core/page_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace game {

namespace {
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The host of "scheme://[user@]host[:port][/...]", lower case; empty when the address names none.
std::string host_of(const std::string& address) {
    auto start = address.find("://");
    if (start == std::string::npos) return "";
    start += 3;
    auto end = address.find_first_of("/?#", start);
    std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    // A ']' marks a bracketed IPv6 host, whose own colons would be mistaken for the start of a
    // port, so such a host is left uncut.
    if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
        host.erase(colon);
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}
}  // namespace

bool leads_somewhere(const std::string& address) {
    auto first = address.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::string host = host_of(address);
    if (host.empty()) return address.find("://") == std::string::npos;  // "mailto:", a store's own scheme
    static constexpr std::array<std::string_view, 3> kExampleDomains = {"example.com", "example.net",
                                                                        "example.org"};
    for (std::string_view d : kExampleDomains)
        if (host == d || ends_with(host, std::string(".") + std::string(d))) return false;
    for (std::string_view tld : {"example", "test", "invalid", "localhost"})
        if (host == tld || ends_with(host, std::string(".") + std::string(tld))) return false;
    return true;
}

}  // namespace game
