// Save writes: whole or not at all, with the system's reason, and never through a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/files/bounded_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/storage.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace lk;
namespace fs = std::filesystem;

namespace {

// Reads at most 1 MiB. The error text is dropped, so callers notice a failed read through the
// comparison of the bytes.
std::string read_text(const fs::path& p) {
    std::string bytes, error;
    read_bounded_file(p.string(), 1 << 20, bytes, error);
    return bytes;
}

// Directory iteration has no specified order, so the names are sorted before they are compared
// with a fixed list.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(FileStorage, AWriteReplacesTheFileWholeAndLeavesNothingElse) {
    fs::path dir = test::fresh_temp_dir("storage");
    std::string path = (dir / "Escape.txt").string();
    // Both modes share the folder, so the second pass starts with a file already in place.
    for (auto sync : {FileStorage::DiskSync::each_write, FileStorage::DiskSync::none}) {
        FileStorage storage(dir.string(), sync);
        std::string error;
        ASSERT_TRUE(storage.write_atomic(path, "first", error)) << error;
        ASSERT_TRUE(storage.write_atomic(path, "second save", error)) << error;
        EXPECT_EQ(read_text(path), "second save");
        // A leftover temporary file would show up here as a second name.
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"Escape.txt"});
        EXPECT_EQ(storage.last_write_error(), "");
    }
}

TEST(FileStorage, AWriteTheDiskCannotHoldKeepsTheOldFileAndSaysWhy) {
    fs::path dir = test::fresh_temp_dir("storage_full");
    std::string path = (dir / "Escape.txt").string();
    // Under the 64-byte limit the 5-byte write fits and the 500-byte one does not. The outcome
    // comes back as text, and each return must be a std::string because a lambda deduces a single
    // return type.
    std::string said = test::with_file_size_limit(64, [&] {
        FileStorage storage(dir.string());
        std::string error;
        if (!storage.write_atomic(path, "small", error)) return "small: " + error;
        if (storage.write_atomic(path, std::string(500, 'x'), error)) return std::string("large: written");
        return "large: " + error + "; remembered: " + storage.last_write_error();
    });
    EXPECT_EQ(said, "large: File too large; remembered: File too large");
    EXPECT_EQ(read_text(path), "small");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"Escape.txt"});
}

TEST(FileStorage, NothingIsWrittenThroughALink) {
    fs::path dir = test::fresh_temp_dir("storage_links");
    fs::path outside = dir / "outside.txt";
    std::ofstream(outside) << "keep";
    fs::create_directories(dir / "data");
    std::string path = (dir / "data" / "Escape.txt").string();
    FileStorage storage((dir / "data").string());
    std::string error;

    // A link at the save's own name is replaced, not followed.
    fs::create_symlink(outside, path);
    ASSERT_TRUE(storage.write_atomic(path, "save", error)) << error;
    // symlink_status looks at the entry itself. Plain status would follow a link and report
    // outside.txt as a regular file, hiding a link that was still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(read_text(outside), "keep");

    // A link waiting at the next temporary name makes the write fail instead.
    std::string taken = temporary_name(path);
    // The name ends in a dot and a number; the same name with that number plus one is built here,
    // so .7 becomes .8. This relies on the next write taking the number right after the one drawn
    // above, so no other write may come between.
    std::string next = taken.substr(0, taken.rfind('.') + 1) +
                       std::to_string(std::stoul(taken.substr(taken.rfind('.') + 1)) + 1);
    fs::create_symlink(outside, next);
    EXPECT_FALSE(storage.write_atomic(path, "other", error));
    EXPECT_EQ(error, "File exists");
    EXPECT_EQ(read_text(outside), "keep");
    // The refused write must also leave the earlier save as it was.
    EXPECT_EQ(read_text(path), "save");
}
