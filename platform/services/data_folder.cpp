#include "platform/services/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/bounded_file.h"

namespace lk {

namespace fs = std::filesystem;

DataFolderLock::Result DataFolderLock::acquire(const std::string& dir, std::unique_ptr<DataFolderLock>& lock,
                                               std::string& error) {
    std::string path = (fs::path(dir) / ".lock").string();
    auto fail = [&](const std::string& why) {
        error = "cannot lock the data folder " + dir + ": " + why;
        return Result::failed;
    };
    // Only a regular file in the folder itself: a link is never followed (it could make a file
    // anywhere), and nothing else can be locked the way a second copy would see.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    // A folder the game may not write to can still be locked through a lock file already there.
    if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        if (errno == ELOOP) return fail(path + " is a link");
        if (errno == EISDIR) return fail(path + " is a folder");
        return fail(path + ": " + errno_text(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path + " is not a regular file");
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
        return fail(path + ": " + errno_text(e));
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
