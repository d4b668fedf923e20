/*
 * Encodes integers and length-prefixed text into a growing byte string, and decodes them in the
 * same order. Multi-byte reads go through u8 or take, which share one position and one sticky
 * failure flag: after a failed read every later one fails too, so a caller may test ok() once at
 * the end.
 */
#include "core/byte_io.h"

void ByteWriter::i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        u8(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

void ByteWriter::text(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The loop body runs at least once, so empty text still writes a length byte of 0. A length of
    // 300 becomes AC 02: the low seven bits with the continue bit, then 2.
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        u8(b);
    } while (n);
    raw(s);
}

bool ByteReader::u8(std::uint8_t& v) {
    if (!ok_ || pos_ >= in_.size()) return fail();
    v = static_cast<std::uint8_t>(in_[pos_++]);
    return true;
}

bool ByteReader::i32(std::int32_t& v) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = 0;
        if (!u8(b)) return false;
        u |= static_cast<std::uint32_t>(b) << (8 * i);
    }
    v = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::text(std::string& s) {
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        std::uint8_t b = 0;
        if (shift > 28 || !u8(b)) return fail();
        n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    std::string_view v;
    if (!take(n, v)) return false;
    s.assign(v);
    return true;
}

bool ByteReader::skip(std::size_t n) {
    std::string_view v;
    return take(n, v);
}

bool ByteReader::take(std::size_t n, std::string_view& out) {
    // pos_ never exceeds the size, so this subtraction cannot wrap, while pos_ + n could.
    if (!ok_ || n > in_.size() - pos_) return fail();
    out = in_.substr(pos_, n);
    pos_ += n;
    return true;
}
