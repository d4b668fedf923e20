#pragma once
// Both JSON readers on one text, each call written down, so the quick reader and the library can be
// compared call for call (the quick reader's tests and its fuzz target).
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/plain_json.h"

namespace lk::json_calls {

using Json = nlohmann::ordered_json;

// Writes down every call, so the quick reader and the library can be compared call for call.
struct Recorder : nlohmann::json_sax<Json> {
    std::vector<std::string> calls;

    bool null() override { return put("null"); }
    bool boolean(bool v) override { return put(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return put("i " + std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put("u " + std::to_string(v)); }
    bool number_float(number_float_t v, const string_t&) override {
        char buf[40];
        std::snprintf(buf, sizeof buf, "f %.17g", v);
        return put(buf);
    }
    bool string(string_t& v) override { return put("s " + v); }
    bool binary(binary_t&) override { return put("binary"); }
    bool start_object(std::size_t) override { return put("{"); }
    bool key(string_t& k) override { return put("k " + k); }
    bool end_object() override { return put("}"); }
    bool start_array(std::size_t) override { return put("["); }
    bool end_array() override { return put("]"); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool put(std::string s) {
        calls.push_back(std::move(s));
        return true;
    }
};

struct Read {
    bool quick_read;
    std::vector<std::string> quick;
    bool library_read;
    std::vector<std::string> library;
};

inline Read both(const std::string& text) {
    Recorder quick, library;
    Read r;
    r.quick_read = lk::plain_json::read(text, quick);
    r.library_read = Json::sax_parse(text, &library);
    r.quick = quick.calls;
    r.library = library.calls;
    return r;
}

}  // namespace lk::json_calls
