#pragma once
// Files in the per-application data folder (and any path the game is given).
#include <cstddef>
#include <string>

namespace lk {

class Storage {
public:
    virtual ~Storage() = default;
    virtual std::string data_dir() = 0;
    virtual bool exists(const std::string& path) = 0;
    // The whole file, when it is a regular file of at most `max_bytes`: anything else (a FIFO, a
    // device, a link to one, a huge file) is refused unread. False with `error` saying why.
    virtual bool read(const std::string& path, std::size_t max_bytes, std::string& bytes,
                      std::string& error) = 0;
    // Replaces the file whole: written to a temporary file beside it, flushed to the disk, then renamed
    // over it, so a failure or a crash never leaves a truncated file. Each write has its own temporary
    // name, so two writers never rename each other's half-written file into place. False with
    // `error` saying why (the system's reason).
    bool write_atomic(const std::string& path, const std::string& bytes, std::string& error) {
        bool ok = replace_file(path, bytes, error);
        last_write_error_ = ok ? std::string() : error;
        return ok;
    }
    // Why the latest write failed; empty when it succeeded or none was made.
    const std::string& last_write_error() const { return last_write_error_; }
    virtual bool remove(const std::string& path) = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;

protected:
    virtual bool replace_file(const std::string& path, const std::string& bytes, std::string& error) = 0;

private:
    std::string last_write_error_;
};

// The real file system under a data folder (desktop, headless; the web backend mounts its store there).
class FileStorage : public Storage {
public:
    // Whether each write waits until it is on the disk: what a player's save needs to outlive a crash
    // of the machine. A killed process keeps its writes either way.
    enum class DiskSync { each_write, none };
    explicit FileStorage(std::string data_dir, DiskSync sync = DiskSync::each_write);
    std::string data_dir() override { return dir_; }
    bool exists(const std::string& path) override;
    bool read(const std::string& path, std::size_t max_bytes, std::string& bytes,
              std::string& error) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;

protected:
    bool replace_file(const std::string& path, const std::string& bytes, std::string& error) override;

private:
    std::string dir_;
    DiskSync sync_;
};

}  // namespace lk
