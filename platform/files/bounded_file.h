#pragma once
// Whole-file reads and writes for files anyone may have put in the way: a FIFO nobody writes to, a
// device that never ends, a link to one, a file too large to be what it claims. Every failure comes
// back as words that follow the file's name ("it is a folder", "No space left on device").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace lk {

// Reads the whole file at `path` when it is a regular file (links followed) of at most `max_bytes`.
// The file is opened first, without waiting for a writer, and judged by what was opened, so nothing
// can be swapped in between the look and the read. False with `error` set otherwise.
bool read_bounded_file(const std::string& path, std::size_t max_bytes, std::string& bytes,
                       std::string& error);

// The same file opened for readers that take it a part at a time: judged as above, then handed over
// as a stream positioned at its start; null with `error` set.
using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
FileHandle open_regular_file(const std::string& path, std::uint64_t max_bytes, std::string& error);

// Writes `bytes` as the whole file at `path` (made or emptied first). False with `error` set when any
// part of the write fails, the final flush included.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error);

// Writes all of `bytes` to the open descriptor `fd`, however many calls it takes. False with `error`
// set on the first failure.
bool write_all(int fd, std::string_view bytes, std::string& error);

// The system takes a NUL as the end of a path, so a name holding one would open some other file.
bool holds_nul(std::string_view path);

// "64 MiB", "1 MiB", "512 KiB", "300 bytes": a limit as messages give it.
std::string size_text(std::size_t bytes);

// The text of an errno value, safe from any thread.
std::string errno_text(int error_number);

}  // namespace lk
