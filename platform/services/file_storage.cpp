#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/files/bounded_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/storage.h"

namespace lk {

namespace fs = std::filesystem;

FileStorage::FileStorage(std::string data_dir, DiskSync sync) : dir_(std::move(data_dir)), sync_(sync) {}

// Anything at the path counts, a folder or a dangling link too: the game's loader then sets it aside
// as unreadable instead of every later save failing on it.
bool FileStorage::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool FileStorage::read(const std::string& path, std::size_t max_bytes, std::string& bytes,
                       std::string& error) {
    return read_bounded_file(path, max_bytes, bytes, error);
}

std::string temporary_name(const std::string& path) {
    static std::atomic<unsigned> writes{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++writes);
}

bool is_temporary_name(const std::string& file_name) {
    // name.tmp.<pid>.<n>
    auto dot2 = file_name.rfind('.');
    if (dot2 == std::string::npos || dot2 == 0) return false;
    auto dot1 = file_name.rfind('.', dot2 - 1);
    if (dot1 == std::string::npos || dot1 < 5 || file_name.compare(dot1 - 4, 4, ".tmp") != 0) return false;
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to) return false;
        for (std::size_t i = from; i < to; ++i)
            if (file_name[i] < '0' || file_name[i] > '9') return false;
        return true;
    };
    return digits(dot1 + 1, dot2) && digits(dot2 + 1, file_name.size());
}

bool FileStorage::replace_file(const std::string& path, const std::string& bytes, std::string& error) {
    if (holds_nul(path)) {
        error = "its path holds a NUL character";
        return false;
    }
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = temporary_name(path);
    // Whatever is already at the temporary name, a link above all, is never written through.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno_text(errno);
        return false;
    }
    // On the disk before the rename, so a crash right after it never leaves an empty file in place.
    bool ok = write_all(fd, bytes, error);
    if (ok && sync_ == DiskSync::each_write && ::fsync(fd) != 0) {
        error = errno_text(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno_text(errno);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = errno_text(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (sync_ == DiskSync::none) return true;
    // The rename is kept across a crash once the folder itself is on the disk.
    int folder = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".",
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool FileStorage::remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool FileStorage::rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

}  // namespace lk
