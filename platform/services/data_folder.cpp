#include "platform/services/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace lk {

namespace fs = std::filesystem;

DataFolderLock::Result DataFolderLock::acquire(const std::string& dir, std::unique_ptr<DataFolderLock>& lock,
                                               std::string& error) {
    std::string path = (fs::path(dir) / ".lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::failed;
    }
    // The kernel drops the lock when the process ends however it ends, so a killed copy never
    // leaves the folder locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy of the game is using the data folder " + dir;
            return Result::held_elsewhere;
        }
        error = "cannot lock " + path + ": " + std::strerror(e);
        return Result::failed;
    }
    lock.reset(new DataFolderLock(dir, fd));
    return Result::locked;
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

int DataFolderLock::remove_stale_temporaries() {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !is_temporary_name(it->path().filename().string())) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace lk
