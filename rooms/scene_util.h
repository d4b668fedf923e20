#pragma once
// Small node helpers shared by the room and view components: content may leave out any optional
// child, so every lookup tolerates a missing node.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"

namespace rooms {

inline lk::Node* child_of(const lk::Node* parent, std::string_view name) {
    return parent ? parent->find_child(name) : nullptr;
}
inline lk::Node* path_of(const lk::Node* parent, std::string_view path) {
    return parent ? parent->find(path) : nullptr;
}
inline void set_active(lk::Node* n, bool on) {
    if (n) n->set_active(on);
}

// A whole decimal number of ASCII digits, spaces around it allowed ("" or "7x" are not numbers).
std::optional<std::int32_t> parse_number(std::string_view text);

// The pieces of a comma-separated list of numbers; a piece that is not a number is reported with
// `what` and skipped.
std::vector<std::int32_t> parse_number_list(std::string_view text, std::string_view what);

}  // namespace rooms
