// The one reader every file goes through, and the plain whole-file writer.
#include "platform/files/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

using namespace lk;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own. The write helper returns the full path, so a file can be
// made and linked to in one expression.
struct BoundedFile : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = test::fresh_temp_dir("bounded"); }
    std::string path(const std::string& name) { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary that is destroyed at the end of this statement, so the text is
        // flushed and the file closed before its path is returned.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
};

}  // namespace

TEST_F(BoundedFile, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    // Opening a FIFO for reading normally blocks until somebody writes, and nobody does here, so a
    // reader that opened it the plain way would hang.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_directories(path("folder"));
    fs::create_symlink("/dev/zero", path("zero_link"));
    fs::create_symlink(write("ten", "0123456789"), path("ten_link"));
    fs::create_symlink(path("gone"), path("dangling"));
    write("empty", "");
    write("eleven", "0123456789A");
    struct Case {
        std::string path;
        std::string read;   // when it is read
        std::string error;  // when it is refused
    };
    // The limit is 10 bytes, so ten pass and eleven do not. Links are judged by what they point
    // to. The NUL cases matter because system calls end a path at the first NUL: without the
    // check, the first of them would open "ten".
    const std::vector<Case> cases = {
        {path("ten"), "0123456789", ""},
        {path("ten_link"), "0123456789", ""},
        {path("empty"), "", ""},
        {path("eleven"), "", "it is larger than 10 bytes"},
        {path("folder"), "", "it is a folder"},
        {path("fifo"), "", "it is not a regular file (a FIFO)"},
        {"/dev/zero", "", "it is not a regular file (a device)"},
        {path("zero_link"), "", "it is not a regular file (a device)"},
        {path("dangling"), "", "No such file or directory"},
        {path("missing"), "", "No such file or directory"},
        {path("ten") + std::string(1, '\0') + "x", "", "its path holds a NUL character"},
        {path("te") + std::string(1, '\0') + "n", "", "its path holds a NUL character"},
    };
    for (const Case& c : cases) {
        // The buffer starts out filled, so a refused file or an empty one has to clear it; the
        // error must stay blank on success.
        std::string bytes = "left over", error;
        bool ok = read_bounded_file(c.path, 10, bytes, error);
        EXPECT_EQ(ok, c.error.empty()) << c.path << ": " << error;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(bytes, c.read) << c.path;
    }
}

TEST_F(BoundedFile, TheLimitHoldsOnWhatIsReadWhereTheSizeSaysNothing) {
    // Files under /proc call themselves empty and still have content.
    std::string bytes, error;
    EXPECT_TRUE(read_bounded_file("/proc/self/status", 1 << 20, bytes, error)) << error;
    EXPECT_NE(bytes.find("Name:"), std::string::npos);
    // With a reported size of 0, a check made before reading would let this through, so the limit
    // has to be applied to the bytes as they arrive.
    EXPECT_FALSE(read_bounded_file("/proc/self/status", 16, bytes, error));
    EXPECT_EQ(error, "it is larger than 16 bytes");
}

TEST_F(BoundedFile, WritesGiveTheSystemsReason) {
    std::string error;
    ASSERT_TRUE(write_whole_file(path("out"), "abc", error)) << error;
    std::string back;
    // The limit equals the three bytes written, so an extra byte in the file would be refused.
    ASSERT_TRUE(read_bounded_file(path("out"), 3, back, error));
    EXPECT_EQ(back, "abc");
    // This device can be opened but fails each write for lack of space. With buffered output such
    // an error may appear only at the flush, so that result counts too.
    EXPECT_FALSE(write_whole_file("/dev/full", "abc", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(write_whole_file(path("no/such/folder"), "abc", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(write_whole_file(path("out") + std::string(1, '\0'), "abc", error));
    EXPECT_EQ(error, "its path holds a NUL character");
}

TEST(SizeText, NamesLimitsAsMessagesGiveThem) {
    // Units are powers of 1024, and the largest that fits is used: 512 * 1024 is still short of
    // one MiB, and 300 stays in bytes.
    EXPECT_EQ(size_text(std::size_t{64} << 20), "64 MiB");
    EXPECT_EQ(size_text(512 * 1024), "512 KiB");
    EXPECT_EQ(size_text(300), "300 bytes");
}
