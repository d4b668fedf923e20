#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/services/data_folder.h"
#include "platform/services/storage.h"

namespace lk {

namespace fs = std::filesystem;

FileStorage::FileStorage(std::string data_dir) : dir_(std::move(data_dir)) {}

// Anything at the path counts, a folder too: the game's loader then sets it aside as unreadable
// instead of every later save failing on it.
bool FileStorage::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileStorage::read(const std::string& path, std::string& bytes) {
    // A folder opens as a stream whose first read throws.
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::optional<std::uint64_t> FileStorage::size(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(n);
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

bool FileStorage::write_atomic(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = temporary_name(path);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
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
