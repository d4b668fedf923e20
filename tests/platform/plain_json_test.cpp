#include "tests/support/json_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using lk::json_calls::both;
using lk::json_calls::Read;

// Text the quick reader takes must come out as the library reads it, call for call.
TEST(PlainJson, ReadsWhatTheLibraryReadsTheSameWay) {
    const char* cases[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        R"({})",
        R"([])",
        R"([[], {}, [[]], {"x": {}}])",
        "  \n\t{ \"spaced\" :\r\n [ 1 , 2 ] }  \n",
        R"("just a string")",
        R"(0)",
        R"(-0)",
        R"(-12)",
        R"(18446744073709551615)",
        R"(-9223372036854775808)",
        R"([0.5, -0.25, 1e3, 2E-2, 1.5e+2, 123456.789, 0.1])",
        R"(1e-320)",
        R"({"esc": "a\"b\\c\/d\b\f\n\r\t"})",
        R"({"dup": 1, "dup": 2})",
        R"({"": ""})",
    };
    for (const char* text : cases) {
        Read r = both(text);
        EXPECT_TRUE(r.quick_read) << text;
        EXPECT_TRUE(r.library_read) << text;
        EXPECT_EQ(r.quick, r.library) << text;
    }
}

// What the quick reader declines the library reads, or explains; the quick reader never says it
// read text the library refuses.
TEST(PlainJson, DeclinesWhatItDoesNotTakeAndNeverAcceptsBadText) {
    struct Case {
        const char* text;
        bool library_reads;
    };
    const Case cases[] = {
        {R"({"u": "\u00e9"})", true},
        {"{\"utf8\": \"\xc3\xa9\"}", true},
        {"\xef\xbb\xbf{}", true},           // a byte-order mark
        {R"(18446744073709551616)", true},  // past 64 bits: a float to the library
        {R"(-9223372036854775809)", true},
        {"", false},
        {"   ", false},
        {R"({"a": 1,})", false},
        {R"([1, 2,])", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"({"a": 1} x)", false},
        {R"({"a": 1}})", false},
        {R"([1 2])", false},
        {R"(01)", false},
        {R"(1.)", false},
        {R"(.5)", false},
        {R"(-)", false},
        {R"(1e)", false},
        {R"(1e400)", false},
        {R"(+1)", false},
        {R"(tru)", false},
        {R"(nul)", false},
        {R"("open)", false},
        {"\"tab\tinside\"", false},
        {R"("bad \x escape")", false},
        {R"({"a": /* note */ 1})", false},
        {R"([)", false},
        {R"({"a":)", false},
        {R"({"a")", false},
    };
    for (const Case& c : cases) {
        Read r = both(c.text);
        EXPECT_FALSE(r.quick_read) << c.text;
        EXPECT_EQ(r.library_read, c.library_reads) << c.text;
    }
}

// The shipped scene is what the quick reader is for: every file of it is read without the library.
TEST(PlainJson, ReadsEveryShippedSceneFileAsTheLibraryDoes) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(LATCHKEY_SOURCE_DIR) + "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Read r = both(text);
        EXPECT_TRUE(r.quick_read) << entry.path();
        EXPECT_EQ(r.quick, r.library) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
