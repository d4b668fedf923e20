/*
 * Turns a scene file or a JSON text into a SceneLoadResult. Both entry points apply the size
 * limit, call read_scene, hold the tree to the draw budget and log the warnings, in that order.
 * The check functions run the same load and keep just the errors, so they also write warnings to
 * the log.
 */
#include "platform/scene/loader.h"

#include "platform/files/bounded_file.h"
#include "platform/log/log.h"
#include "platform/scene/content_check.h"
#include "platform/scene/draw_budget.h"
#include "platform/scene/scene_reader.h"

namespace lk {

namespace {

// False (with `error` set) when the file cannot be read or is too large.
bool read_file(const std::string& path, std::string& text, SceneError& error) {
    // File and path are filled in first; read_bounded_file then supplies the reason if it fails.
    error = {path, "", ""};
    return read_bounded_file(path, kSceneMaxBytes, text, error.reason);
}

void log_warnings(const SceneLoadResult& r) {
    for (auto& w : r.warnings)
        log::warning(w.text());
}

// A scene that loaded but asks for more than can be drawn does not load either.
void hold_to_draw_budget(SceneLoadResult& r, const std::string& file) {
    // Errors from reading must survive: the assignment below would overwrite them.
    if (!r.ok()) return;
    // The empty content folder means no picture files are looked up at load.
    ContentCheck check(*r.root, r.sources, file, "");
    check_draw_budget(check);
    r.errors = check.take_errors();
    // Keeps the promise that a result with errors has no root.
    if (!r.errors.empty()) r.root.reset();
}

}  // namespace

std::string SceneError::text() const {
    if (json_path.empty()) return file + ": " + reason;
    return file + ": " + json_path + ": " + reason;
}

SceneLoadResult load_scene_text(const std::string& json, const std::string& file_label) {
    SceneLoadResult r;
    // Tested before parsing; a text of exactly 64 MiB is still accepted.
    if (json.size() > kSceneMaxBytes) {
        r.errors.push_back(
            {file_label, "", "the text is larger than " + std::to_string(kSceneMaxBytes >> 20) + " MiB"});
        return r;
    }
    // read_file goes along so that files the scene includes are held to the same size limit.
    r = read_scene(json, file_label, read_file);
    hold_to_draw_budget(r, file_label);
    log_warnings(r);
    return r;
}

SceneLoadResult load_scene_file(const std::string& path) {
    std::string text;
    SceneError error;
    if (!read_file(path, text, error)) {
        SceneLoadResult r;
        // The prefix is added here, so read_file's own error carries the bare reason.
        error.reason = "cannot read the file: " + error.reason;
        r.errors.push_back(std::move(error));
        return r;
    }
    auto r = read_scene(text, path, read_file);
    hold_to_draw_budget(r, path);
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
