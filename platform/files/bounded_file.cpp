/*
 * Reads and writes whole files through POSIX descriptors, reporting failures as false or an empty
 * handle with the reason in `error`. Both ways of reading go through open_checked, which opens
 * first and then examines the descriptor, so the file judged is the file read even if the path is
 * replaced meanwhile. read_bounded_file also holds the limit while reading; open_regular_file
 * checks the size only at opening and hands out a stream.
 */
#include "platform/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lk {

namespace {

// Sole owner of a descriptor, closing it on each early return. Copying is disabled because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the caller must close the returned number, and the destructor then does
    // nothing.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so a failed close (a write the kernel could not finish) can be reported.
    int close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

std::string kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no file";
}

}  // namespace

std::string errno_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

// Needed because c_str() is read only up to the first NUL: a path of "a", NUL, "b" would open "a".
bool holds_nul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

// Uses a larger unit only when it divides evenly: 2097152 gives "2 MiB", 2048 gives "2 KiB" and
// 1536 stays "1536 bytes".
std::string size_text(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// Opens `path` and judges what was opened: a descriptor of a regular file within `max_bytes`, or -1
// with `error` set.
int open_checked(const std::string& path, std::uint64_t max_bytes, std::string& error) {
    if (holds_nul(path)) {
        error = "its path holds a NUL character";
        return -1;
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno_text(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = errno_text(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "it is a folder";
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "it is not a regular file (" + kind_of(st.st_mode) + ")";
        return -1;
    }
    // A size equal to the limit passes. The sign is tested before the cast, which would turn a
    // negative size into a huge number.
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        error = "it is larger than " + size_text(max_bytes);
        return -1;
    }
    return fd.release();
}

}  // namespace

bool read_bounded_file(const std::string& path, std::size_t max_bytes, std::string& bytes,
                       std::string& error) {
    // Cleared first and filled only on success, so a failed read leaves `bytes` empty, not
    // partial.
    bytes.clear();
    Descriptor fd(open_checked(path, max_bytes, error));
    if (fd.get() < 0) return false;
    std::string too_large = "it is larger than " + size_text(max_bytes);
    // The size is only a hint (the file may grow meanwhile, and some report none): the limit holds
    // on what is read.
    struct stat st {};
    std::string out;
    if (::fstat(fd.get(), &st) == 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno_text(errno);
            return false;
        }
        if (n == 0) break;
        // Checked before appending: with a limit of 100 and 60 bytes held, a chunk of 50 fails the
        // read, so `out` never exceeds the limit.
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            error = too_large;
            return false;
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    bytes = std::move(out);
    return true;
}

FileHandle open_regular_file(const std::string& path, std::uint64_t max_bytes, std::string& error) {
    FileHandle none(nullptr, &std::fclose);
    Descriptor fd(open_checked(path, max_bytes, error));
    if (fd.get() < 0) return none;
    // A regular file does not block; the stream reads it as any other.
    int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd.get(), "rb");
    if (!f) {
        error = errno_text(errno);
        return none;
    }
    // The stream now owns the descriptor and closes it through fclose. If fdopen failed, ownership
    // stayed here and the destructor closed it.
    fd.release();
    return FileHandle(f, &std::fclose);
}

// One write may take fewer bytes than asked: if 4 of 10 are accepted, the next round offers the
// remaining 6 from offset 4. An interrupted call is repeated, and the descriptor stays open for
// the caller.
bool write_all(int fd, std::string_view bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno_text(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error) {
    if (holds_nul(path)) {
        error = "its path holds a NUL character";
        return false;
    }
    // Opening empties an existing file before any byte is written; the mode applies only when the
    // file is created.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        error = errno_text(errno);
        return false;
    }
    if (!write_all(fd.get(), bytes, error)) return false;
    if (fd.close() != 0) {
        error = errno_text(errno);
        return false;
    }
    return true;
}

}  // namespace lk
