#pragma once
// A fresh folder per test process: CTest runs test cases of one program side by side, so a fixed
// folder name would let one case see (or delete) another's save file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace lk::test {

inline std::string fresh_temp_dir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "latchkey_" + tag + "_" + std::to_string(::getpid());
    if (info) name += std::string("_") + info->name();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

}  // namespace lk::test
