#pragma once
// A quick reader for the JSON a scene is written in: ASCII text, plain escapes, ordinary numbers.
// It hands the same calls, in the same order, to the same handler as the library's event reader,
// at a fraction of the work per character. Anything else (a syntax error, a \u escape, a byte past
// ASCII, a number the library would widen or refuse) makes it stop and answer false, and the
// caller reads the text again with the library, which also explains every error.
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lk::plain_json {

namespace detail {

inline bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A string's body after its opening quote; `at` ends past the closing quote.
inline bool read_string(std::string_view text, std::size_t& at, std::string& out) {
    out.clear();
    std::size_t run = at;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            out.append(text.data() + run, at - run);
            ++at;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) return false;
        if (c != '\\') {
            ++at;
            continue;
        }
        out.append(text.data() + run, at - run);
        if (++at >= text.size()) return false;
        switch (text[at]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false;  // \u and anything unknown
        }
        run = ++at;
    }
    return false;
}

template <class Sax>
bool read_number(std::string_view text, std::size_t& at, Sax& sax) {
    const std::size_t start = at;
    const bool negative = text[at] == '-';
    if (negative) ++at;
    if (at >= text.size() || !is_digit(text[at])) return false;
    if (text[at] == '0') {
        ++at;
    } else {
        while (at < text.size() && is_digit(text[at]))
            ++at;
    }
    bool fraction = false;
    if (at < text.size() && text[at] == '.') {
        fraction = true;
        if (++at >= text.size() || !is_digit(text[at])) return false;
        while (at < text.size() && is_digit(text[at]))
            ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        fraction = true;
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (at >= text.size() || !is_digit(text[at])) return false;
        while (at < text.size() && is_digit(text[at]))
            ++at;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + at;
    if (!fraction) {
        // Past 64 bits the library reads a float instead: left to it.
        if (negative) {
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || end != last) return false;
            return sax.number_integer(v);
        }
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last) return false;
        return sax.number_unsigned(v);
    }
    // strtod reads the C library's decimal point; a locale with another one is left to the library.
    const std::lconv* conv = std::localeconv();
    if (!conv || !conv->decimal_point || std::string_view(conv->decimal_point) != ".") return false;
    char buffer[64];
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n >= sizeof buffer) return false;
    std::char_traits<char>::copy(buffer, first, n);
    buffer[n] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buffer, &end);
    // The library refuses a number past a double's range; its own message says so.
    if (end != buffer + n || !(v - v == 0)) return false;
    return sax.number_float(v, std::string(first, n));
}

}  // namespace detail

// Reads `text` into `sax`; false when it did not read it all (the handler may have had some calls).
template <class Sax>
bool read(std::string_view text, Sax& sax) {
    using detail::is_space;
    enum : char { kObject = '{', kArray = '[' };
    std::vector<char> open;  // the containers open, innermost last
    std::string s;
    std::size_t at = 0;
    auto skip = [&] {
        while (at < text.size() && is_space(text[at]))
            ++at;
    };
    auto literal = [&](std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    };
    // Each turn reads one value, then closes what it ends and finds where the next one goes.
    for (;;) {
        skip();
        if (at >= text.size()) return false;
        bool ok = true;
        bool opened = false;
        switch (text[at]) {
            case '{':
                ++at;
                if (!sax.start_object(static_cast<std::size_t>(-1))) return false;
                open.push_back(kObject);
                opened = true;
                break;
            case '[':
                ++at;
                if (!sax.start_array(static_cast<std::size_t>(-1))) return false;
                open.push_back(kArray);
                opened = true;
                break;
            case '"':
                ++at;
                ok = detail::read_string(text, at, s) && sax.string(s);
                break;
            case 't':
                ok = literal("true") && sax.boolean(true);
                break;
            case 'f':
                ok = literal("false") && sax.boolean(false);
                break;
            case 'n':
                ok = literal("null") && sax.null();
                break;
            default:
                ok = (text[at] == '-' || detail::is_digit(text[at])) && detail::read_number(text, at, sax);
        }
        if (!ok) return false;
        // Just inside a new container: it may close at once, or an object wants its first key.
        bool need_value = false;
        if (opened) {
            skip();
            if (at >= text.size()) return false;
            const char close = open.back() == kObject ? '}' : ']';
            if (text[at] != close) {
                if (open.back() == kArray) continue;
                need_value = true;
            }
        }
        for (;;) {
            if (need_value) {
                // An object's key, then its colon; the value is the next turn's.
                skip();
                if (at >= text.size() || text[at] != '"') return false;
                ++at;
                if (!detail::read_string(text, at, s) || !sax.key(s)) return false;
                skip();
                if (at >= text.size() || text[at] != ':') return false;
                ++at;
                break;
            }
            skip();
            if (open.empty()) {
                return at == text.size();
            }
            if (at >= text.size()) return false;
            const char c = text[at];
            const bool object = open.back() == kObject;
            if (c == ',') {
                ++at;
                if (object) {
                    need_value = true;
                    continue;
                }
                break;  // the array's next value
            }
            if (c != (object ? '}' : ']')) return false;
            ++at;
            open.pop_back();
            if (!(object ? sax.end_object() : sax.end_array())) return false;
        }
    }
}

}  // namespace lk::plain_json
