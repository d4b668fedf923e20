/*
 * Finds the first svg opening tag by plain text search and reads its size attributes, without an
 * XML parser. Width and height are tried together and the viewBox counts only when both are
 * absent. Whatever cannot be read as a positive pixel size ends as nullopt rather than a guess.
 */
#include "backends/sdl/svg_size.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace lk::sdl {

namespace {

// The value of attribute `name` inside the tag text, or empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Whitespace must come before the name, so a search for "width" passes over
        // "stroke-width".
        bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        // Moving on before any continue keeps the search from finding the same spot for ever.
        at = p;
        if (!starts) continue;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
            ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        char quote = tag[p++];
        std::size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return {};
        return tag.substr(p, end - p);
    }
    return {};
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A length in pixels: a plain number or one ending in "px".
std::optional<float> pixels(std::string_view s) {
    s = trim(s);
    // "24px" and "24 px" both give 24. A bare "px" is too short to be stripped and then fails as a
    // number.
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s = trim(s.substr(0, s.size() - 2));
    if (s.empty()) return std::nullopt;
    std::string text(s);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // The whole text must be used up, so "50%" and "10mm" are refused instead of being read as 50
    // and 10.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

// Reads four numbers parted by spaces or commas and returns the last two: "0,0,24 32" gives 24 by
// 32. The first two, the origin, only have to be finite.
std::optional<Vec2> view_box_size(std::string_view s) {
    std::string text(s);
    for (char& c : text)
        if (c == ',') c = ' ';
    float v[4];
    const char* p = text.c_str();
    for (float& x : v) {
        char* end = nullptr;
        x = std::strtof(p, &end);
        if (end == p || !std::isfinite(x)) return std::nullopt;
        p = end;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return Vec2{v[2], v[3]};
}

}  // namespace

std::optional<Vec2> svg_declared_size(std::string_view svg) {
    std::size_t open = svg.find("<svg");
    // Passes over longer tag names that merely begin with "<svg".
    while (open != std::string_view::npos && open + 4 < svg.size() &&
           !std::isspace(static_cast<unsigned char>(svg[open + 4])) && svg[open + 4] != '>')
        open = svg.find("<svg", open + 4);
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = svg.substr(open + 4, close - open - 4);
    std::string_view w = attribute(tag, "width"), h = attribute(tag, "height");
    std::optional<Vec2> box;
    if (std::string_view vb = attribute(tag, "viewBox"); !vb.empty()) box = view_box_size(vb);
    if (w.empty() && h.empty()) return box;
    auto pw = pixels(w), ph = pixels(h);
    // One side alone is not enough: a width of 100 with no height gives nullopt, even beside a
    // good viewBox.
    if (pw && ph) return Vec2{*pw, *ph};
    return std::nullopt;
}

}  // namespace lk::sdl
