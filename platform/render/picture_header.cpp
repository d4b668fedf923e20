/*
 * Finds a picture's format and pixel size from its raw bytes. read_picture_header tells the format
 * by signature and hands over to a PNG, JPEG or SVG reader; each leaves the size at (0,0) when the
 * bytes are cut short or malformed, rather than failing. picture_refusal then turns an unknown
 * format, a missing size or an oversized side into a message. The SVG path works on text: it
 * isolates the root tag, then settles each side from its own attribute or the viewBox.
 */
#include "platform/render/picture_header.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace lk {

namespace {

// The value of attribute `name` inside the tag text, or empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Whitespace must come before the name, so looking for "width" passes over "stroke-width".
        bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        // Moved on before the tests, so every continue below resumes the search past this match.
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

// A length of the root element, as the decoder reads it: absolute units in pixels at 96 to the inch;
// relative ones (percentages, font units) and missing ones give way to the viewBox.
struct Length {
    enum Kind { absolute, relative, bad } kind = bad;
    float px = 0;
};

Length length(std::string_view s) {
    s = trim(s);
    // A missing attribute arrives here as empty text and so falls back to the viewBox.
    if (s.empty()) return {Length::relative};
    struct Unit {
        std::string_view name;
        float px;
    };
    // Pixels per unit: "72pt" becomes 72 * 96 / 72 = 96 px, the same as "1in".
    static constexpr Unit kUnits[] = {{"px", 1},          {"pt", 96.0f / 72}, {"pc", 16},
                                      {"mm", 96 / 25.4f}, {"cm", 96 / 2.54f}, {"in", 96}};
    float scale = 1;
    for (const Unit& u : kUnits)
        if (s.size() > u.name.size() && s.substr(s.size() - u.name.size()) == u.name) {
            scale = u.px;
            s = trim(s.substr(0, s.size() - u.name.size()));
            break;
        }
    if (s.size() > 1 && (s.back() == '%' || s.ends_with("em") || s.ends_with("ex")))
        return {Length::relative};
    std::string text(s);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end) * scale;
    // The whole text must be one positive number. "12abc", "0" and "-5" come back as bad, which,
    // unlike relative, does not fall back to the viewBox.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0) return {};
    return {Length::absolute, v};
}

std::optional<Vec2> view_box_size(std::string_view s) {
    std::string text(s);
    // strtof skips spaces but stops at commas, so "0,0,200,100" is read like "0 0 200 100" and
    // gives 200 x 100.
    for (char& c : text)
        if (c == ',') c = ' ';
    float v[4];
    const char* p = text.c_str();
    for (float& x : v) {
        char* end = nullptr;
        x = std::strtof(p, &end);
        // end == p means no number was found, so fewer than four values give no size.
        if (end == p || !std::isfinite(x)) return std::nullopt;
        p = end;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return Vec2{v[2], v[3]};
}

// Reads a big-endian number: bytes 01 2C give 300. It does no bounds check, so callers first make
// sure that at + bytes is within the data.
std::uint32_t be(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// IHDR must be the first chunk; its width and height are what the decoder allocates by.
PictureHeader png_header(std::string_view b) {
    PictureHeader h{PictureFormat::png, {}};
    // The 8-byte signature is followed by the chunk's length (13) and type, then width at 16 and
    // height at 20, so 24 bytes are enough. The size test comes first because the reads after it
    // rely on it.
    if (b.size() < 24 || be(b, 8, 4) != 13 || b.substr(12, 4) != "IHDR") return h;
    std::uint32_t w = be(b, 16, 4), ht = be(b, 20, 4);
    if (w > 0 && ht > 0 && w <= INT32_MAX && ht <= INT32_MAX)
        h.size = {static_cast<float>(w), static_cast<float>(ht)};
    return h;
}

// The first frame header (SOF0 to SOF15, less the three markers that share their range) gives the
// size; a height of 0 (set later by a DNL marker) counts as none.
PictureHeader jpeg_header(std::string_view b) {
    PictureHeader h{PictureFormat::jpeg, {}};
    // Starts past the two-byte start-of-image marker; from here p stands on a marker's 0xFF at
    // each turn.
    std::size_t p = 2;
    while (p + 1 < b.size()) {
        if (static_cast<unsigned char>(b[p]) != 0xFF) return h;
        unsigned m = static_cast<unsigned char>(b[p + 1]);
        if (m == 0xFF) {  // fill byte
            ++p;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
            p += 2;
            continue;
        }
        // The last test keeps the two length bytes read next inside the data.
        if (m == 0xD9 || m == 0xDA || p + 4 > b.size()) return h;  // image or scan before any frame
        std::size_t length = be(b, p + 2, 2);
        if (length < 2) return h;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            // After the marker come length (2 bytes), precision (1), height (2) and width (2). The
            // length counts itself but not the marker, so it is at least 7 and the width ends at p
            // + 9.
            if (length < 7 || p + 9 > b.size()) return h;
            std::uint32_t ht = be(b, p + 5, 2), w = be(b, p + 7, 2);
            if (w > 0 && ht > 0) h.size = {static_cast<float>(w), static_cast<float>(ht)};
            return h;
        }
        // The marker's two bytes are not in the length: a segment of length 16 puts the next
        // marker at p + 18.
        p += 2 + length;
    }
    return h;
}

// A side for a message; an SVG may declare any float.
std::string whole(float v) {
    // Rounding up keeps the message consistent with the refusal: 4096.2 against a limit of 4096
    // reads 4097. The cap keeps the cast within range of long long.
    return std::to_string(static_cast<long long>(std::min(std::ceil(static_cast<double>(v)), 1e15)));
}

}  // namespace

PictureHeader read_picture_header(std::string_view bytes) {
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return png_header(bytes);
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return jpeg_header(bytes);
    // Searched for anywhere, since an XML declaration or comments may come before the root
    // element.
    if (bytes.find("<svg") != std::string_view::npos) {
        PictureHeader h{PictureFormat::svg, {}};
        if (auto size = svg_declared_size(bytes)) h.size = *size;
        return h;
    }
    return {};
}

std::string picture_refusal(const PictureHeader& header, int max_side) {
    if (header.format == PictureFormat::unknown) return "not a picture (PNG, JPEG or SVG)";
    if (!header.sized()) return "no size in its header";
    // A side of exactly max_side is accepted.
    if (header.size.x > static_cast<float>(max_side) || header.size.y > static_cast<float>(max_side))
        return "too large: " + whole(header.size.x) + "x" + whole(header.size.y) + " pixels, more than " +
               std::to_string(max_side) + " on a side";
    return "";
}

std::optional<Vec2> svg_declared_size(std::string_view svg) {
    std::size_t open = svg.find("<svg");
    // Skips elements whose name merely begins with "svg": the next character must be whitespace or
    // '>'.
    while (open != std::string_view::npos && open + 4 < svg.size() &&
           !std::isspace(static_cast<unsigned char>(svg[open + 4])) && svg[open + 4] != '>')
        open = svg.find("<svg", open + 4);
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = svg.substr(open + 4, close - open - 4);
    std::optional<Vec2> box;
    if (std::string_view vb = attribute(tag, "viewBox"); !vb.empty()) box = view_box_size(vb);
    // Each side on its own: its length when absolute, else the viewBox's.
    auto side = [&](std::string_view name, float Vec2::*axis) -> std::optional<float> {
        // With width="50%", height="40" and a viewBox of 0 0 200 100, the width comes from the
        // viewBox and the height from its attribute: 200 x 40.
        Length l = length(attribute(tag, name));
        if (l.kind == Length::absolute) return l.px;
        if (l.kind == Length::relative && box) return (*box).*axis;
        return std::nullopt;
    };
    auto w = side("width", &Vec2::x), h = side("height", &Vec2::y);
    if (w && h) return Vec2{*w, *h};
    return std::nullopt;
}

}  // namespace lk
