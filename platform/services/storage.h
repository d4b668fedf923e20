#pragma once
// Files in the per-application data folder (and any path the game is given).
#include <cstdint>
#include <optional>
#include <string>

namespace lk {

class Storage {
public:
    virtual ~Storage() = default;
    virtual std::string data_dir() = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool read(const std::string& path, std::string& bytes) = 0;
    // The file's size in bytes, so a caller can refuse a huge file before reading it; nothing when this
    // storage cannot tell without reading.
    virtual std::optional<std::uint64_t> size(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    // Replaces the file whole: written to a temporary file beside it, flushed, then renamed over it,
    // so a failure never leaves a truncated file. Each write has its own temporary name, so two
    // writers never rename each other's half-written file into place.
    virtual bool write_atomic(const std::string& path, const std::string& bytes) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;
};

// The real file system under a data folder (desktop, headless; the web backend mounts its store there).
class FileStorage : public Storage {
public:
    explicit FileStorage(std::string data_dir);
    std::string data_dir() override { return dir_; }
    bool exists(const std::string& path) override;
    bool read(const std::string& path, std::string& bytes) override;
    std::optional<std::uint64_t> size(const std::string& path) override;
    bool write_atomic(const std::string& path, const std::string& bytes) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;

private:
    std::string dir_;
};

}  // namespace lk
