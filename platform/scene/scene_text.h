#pragma once
// Helpers for scene files that need no JSON library: text positions, nesting depth, colour text and
// node paths.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

namespace lk {
class Node;
}

namespace lk::scene_text {

struct TextPosition {
    int line = 1;
    int column = 1;
};

// 1-based line and column of the byte at `offset` (columns count bytes).
TextPosition position_of(std::string_view text, std::size_t offset);

// Offset of the first bracket that opens nesting deeper than max_depth, if any. Brackets inside
// strings do not count; malformed text is left for the parser to report.
std::optional<std::size_t> find_excess_nesting(std::string_view text, int max_depth);

// "#rrggbb" or "#rrggbbaa" (either case).
std::optional<Color> parse_hex_color(std::string_view s);

// A path from the root as written in a scene ("Bg1/door3"), split on '/'. Empty parts are skipped, as
// Node::find does, so lookups here and at run time agree.
struct PathLookup {
    Node* node = nullptr;
    std::string missing;    // when node is null: why
    std::string ambiguous;  // the first step whose name several siblings share, if any
};
PathLookup resolve_path(Node& root, std::string_view path);

}  // namespace lk::scene_text
