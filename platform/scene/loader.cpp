#include "platform/scene/loader.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/log.h"
#include "platform/scene/scene_reader.h"

namespace lk {

namespace {

// False (with `error` set) when the file cannot be read or is too large.
bool read_file(const std::string& path, std::string& text, SceneError& error) {
    error = {path, "", ""};
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error.reason = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.reason = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) {
        error.reason = "cannot read the file";
        return false;
    }
    if (static_cast<std::size_t>(size) > kSceneMaxBytes) {
        error.reason = "the file is larger than " + std::to_string(kSceneMaxBytes >> 20) + " MiB";
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        error.reason = "cannot read the file";
        return false;
    }
    text = std::move(buf).str();
    return true;
}

bool read_file_safely(const std::string& path, std::string& text, SceneError& error) {
#if defined(__cpp_exceptions)
    try {
        return read_file(path, text, error);
    } catch (const std::exception& e) {
        error = {path, "", std::string("cannot read the file: ") + e.what()};
        return false;
    }
#else
    // Builds without exceptions (the web) rely on read_file reporting through error codes.
    return read_file(path, text, error);
#endif
}

void log_warnings(const SceneLoadResult& r) {
    for (auto& w : r.warnings)
        log::warning(w.text());
}

}  // namespace

std::string SceneError::text() const {
    if (json_path.empty()) return file + ": " + reason;
    return file + ": " + json_path + ": " + reason;
}

SceneLoadResult load_scene_text(const std::string& json, const std::string& file_label) {
    SceneLoadResult r;
    if (json.size() > kSceneMaxBytes) {
        r.errors.push_back(
            {file_label, "", "the text is larger than " + std::to_string(kSceneMaxBytes >> 20) + " MiB"});
        return r;
    }
    r = read_scene(json, file_label, read_file_safely);
    log_warnings(r);
    return r;
}

SceneLoadResult load_scene_file(const std::string& path) {
    std::string text;
    SceneError error;
    if (!read_file_safely(path, text, error)) {
        SceneLoadResult r;
        r.errors.push_back(std::move(error));
        return r;
    }
    auto r = read_scene(text, path, read_file_safely);
    log_warnings(r);
    return r;
}

std::vector<SceneError> check_scene_text(const std::string& json, const std::string& file_label) {
    return load_scene_text(json, file_label).errors;
}

std::vector<SceneError> check_scene_file(const std::string& path) {
    return load_scene_file(path).errors;
}

}  // namespace lk
