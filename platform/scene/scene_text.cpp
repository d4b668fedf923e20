/*
 * Helpers over raw scene text and the built node tree, keeping no state between calls. The text
 * scans work byte by byte, so an offset from find_excess_nesting can go straight into position_of.
 * A malformed colour comes back as an empty optional, a failed path as a message.
 */
#include "platform/scene/scene_text.h"

#include "platform/core/node.h"

namespace lk::scene_text {

TextPosition position_of(std::string_view text, std::size_t offset) {
    TextPosition p;
    // An offset past the end is clamped and gives the position just after the last byte.
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::optional<std::size_t> find_excess_nesting(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skipping the byte after a backslash keeps an escaped quote from ending the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                if (++depth > max_depth) return i;
                break;
            case ']':
            case '}':
                // Stray closers must not push the depth below zero, or later openers could nest
                // past max_depth unnoticed.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> parse_hex_color(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // Seven characters give k 0 to 2 and leave alpha at 1; nine also fill alpha. "#ff8000" becomes
    // 1, 128/255, 0, 1.
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        int hi = hex_digit(s[1 + k * 2]), lo = hex_digit(s[2 + k * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

PathLookup resolve_path(Node& root, std::string_view path) {
    PathLookup out;
    Node* cur = &root;
    std::string walked;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) {
            Node* first = nullptr;
            int matches = 0;
            for (auto& c : cur->children()) {
                if (c->name() != part) continue;
                // The first match in child order wins; counting continues only to detect siblings
                // sharing the name.
                if (!first) first = c.get();
                ++matches;
            }
            std::string here = walked.empty() ? std::string(part) : walked + "/" + std::string(part);
            if (!first) {
                out.missing = walked.empty()
                                  ? "the root has no child \"" + std::string(part) + "\""
                                  : "\"" + walked + "\" has no child \"" + std::string(part) + "\"";
                return out;
            }
            if (matches > 1 && out.ambiguous.empty()) out.ambiguous = here;
            cur = first;
            walked = std::move(here);
        }
        // The last part has no slash after it; npos + 1 would wrap to 0 and look the same part up
        // again.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path, or one of slashes only, ends at the root itself.
    out.node = cur;
    return out;
}

}  // namespace lk::scene_text
