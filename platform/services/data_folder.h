#pragma once
// One running copy of the game per data folder, and the temporary names its writes go through.
#include <memory>
#include <string>

namespace lk {

// The name a write of `path` goes through: path.tmp.<pid>.<n>, unique per process and per write.
std::string temporary_name(const std::string& path);
// True for a base name temporary_name could have made.
bool is_temporary_name(const std::string& file_name);

// Held for a whole run. A second copy of the game on the same folder cannot take it, so it can say
// so instead of writing over the first copy's save.
class DataFolderLock {
public:
    enum class Result { locked, held_elsewhere, failed };
    // `lock` is set only when the result is locked; `error` says why otherwise. Anything at `.lock`
    // but a regular file (a folder, a FIFO, a link) fails: nothing is ever made outside `dir`.
    static Result acquire(const std::string& dir, std::unique_ptr<DataFolderLock>& lock, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Removes the temporary files of writes that were killed midway; with the lock held no other
    // copy can be writing one. Returns how many were removed.
    int remove_stale_temporaries();

private:
    DataFolderLock(std::string dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
    std::string dir_;
    int fd_;
};

}  // namespace lk
