/*
 * Encodes a surface through an SDL_RWops whose callbacks work on a growing byte string, then hands
 * the finished bytes to write_whole_file. The string lives on the caller's stack and outlasts the
 * stream, so closing the stream leaves the bytes usable. A failed encoding returns before the path
 * is touched.
 */
#include "backends/sdl/png_file.h"

#include <algorithm>

#include "backends/sdl/libraries.h"
#include "platform/files/bounded_file.h"

namespace lk::sdl {

namespace {

// A file in memory the library writes into (and may seek back in).
struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};

MemoryFile& file_of(SDL_RWops* rw) {
    return *static_cast<MemoryFile*>(rw->hidden.unknown.data1);
}

Sint64 size_of(SDL_RWops* rw) {
    return static_cast<Sint64>(file_of(rw).bytes.size());
}

Sint64 seek_in(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryFile& f = file_of(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(f.at)
                                          : static_cast<Sint64>(f.bytes.size());
    // SDL_SetError returns -1, the seek's failure value. Seeking past the end is allowed, and the
    // string grows only on a write.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    f.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(f.at);
}

std::size_t read_from(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

std::size_t write_to(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    MemoryFile& f = file_of(rw);
    std::size_t n = size * count;
    // Grows only when the write passes the end: 4 bytes at 8 in a 20-byte file overwrite in place
    // and keep the tail. A gap left by a seek fills with zeros.
    if (f.bytes.size() < f.at + n) f.bytes.resize(f.at + n);
    std::copy_n(static_cast<const char*>(data), n, f.bytes.begin() + static_cast<std::ptrdiff_t>(f.at));
    f.at += n;
    return count;
}

int close_it(SDL_RWops* rw) {
    // Frees only the stream; the MemoryFile belongs to write_png_file.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool write_png_file(SDL_Surface& surface, const std::string& path, std::string& error) {
    MemoryFile png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("the PNG could not be made: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = size_of;
    rw->seek = seek_in;
    rw->read = read_from;
    rw->write = write_to;
    rw->close = close_it;
    // The 1 asks the library to close the stream, so rw is not used afterwards.
    if (img::save_png(&surface, rw, 1) != 0) {
        error = std::string("the PNG could not be made: ") + SDL_GetError();
        return false;
    }
    return write_whole_file(path, png.bytes, error);
}

}  // namespace lk::sdl
