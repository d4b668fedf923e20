#pragma once
// Little-endian byte writing and bounds-checked reading for the save file's binary records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void i32(std::int32_t v);
    // 7-bit variable-length byte count, then the UTF-8 bytes.
    void text(std::string_view s);
    void raw(std::string_view bytes) { out_.append(bytes); }
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// Every read fails (returns false and leaves ok() false) once the input runs out or is malformed;
// nothing is read past the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : in_(bytes) {}
    bool u8(std::uint8_t& v);
    bool i32(std::int32_t& v);
    bool text(std::string& s);
    bool skip(std::size_t n);
    bool take(std::size_t n, std::string_view& out);
    std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
    bool at_end() const { return ok_ && pos_ == in_.size(); }
    bool ok() const { return ok_; }

private:
    bool fail() { return ok_ = false; }
    std::string_view in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};
