/*
 * Runs the content checks on a loaded scene and collects their errors. run_content_checks builds
 * one ContentCheck, walks the tree with the component rules, then runs the registered passes by
 * phase, all reporting into that object. Each report is turned into a file and JSON path through
 * SceneSources and ends in error_at, which drops duplicates and caps the list. The passes live in
 * one process-wide list, so they must be added before the run that needs them.
 */
#include "platform/scene/content_check.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace lk {

namespace {

struct NamedPass {
    std::string name;
    CheckPhase phase;
    ScenePass pass;
};

// A function-local static is built on first use, so a pass can be added during static
// initialisation of another file.
std::vector<NamedPass>& passes() {
    static std::vector<NamedPass> all;
    return all;
}

// JSON pointer escaping of '~' alone: "a~b/2" becomes "a~0b/2".
std::string escaped(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else
            out += c;  // '/' stays: a field path below a component is written with it
    }
    return out;
}

// Depth first, a node's own components before its children. Components without a registered type
// are passed over.
void run_rules(const Node& node, ContentCheck& check) {
    for (auto& c : node.components())
        if (const TypeInfo* t = Registry::instance().find_for(*c))
            for (auto& r : t->content_rules)
                r.rule(*c, check);
    for (auto& child : node.children())
        run_rules(*child, check);
}

}  // namespace

// root and sources are kept by reference and must outlive the check; the two strings are owned.
ContentCheck::ContentCheck(const Node& root, const SceneSources& sources, std::string scene_file,
                           std::string content_dir)
    : root_(root),
      sources_(sources),
      scene_file_(std::move(scene_file)),
      content_dir_(std::move(content_dir)) {}

// Falls back from the component's own place to its node's, then to the scene file, so an error can
// be reported even when no source was recorded.
SourceSpot ContentCheck::spot(const Component& c, std::string_view field) const {
    SourceSpot at;
    if (auto s = sources_.of(c))
        at = std::move(*s);
    else if (auto n = sources_.of(c.node()))
        at = std::move(*n);
    else
        at.file = scene_file_;
    if (!field.empty()) at.json_path += "/" + escaped(field);
    return at;
}

SourceSpot ContentCheck::spot(const Node& n) const {
    if (auto s = sources_.of(n)) return std::move(*s);
    return {scene_file_, ""};
}

void ContentCheck::error(const Component& c, std::string_view field, std::string reason) {
    error_at(spot(c, field), std::move(reason));
}

void ContentCheck::error(const Node& n, std::string reason) {
    error_at(spot(n), std::move(reason));
}

// All three parts must match to count as a duplicate, so two different reasons at one path both
// stay.
void ContentCheck::error_at(SourceSpot at, std::string reason) {
    SceneError e{std::move(at.file), std::move(at.json_path), std::move(reason)};
    // Two rules that meet the same fault say it once.
    for (auto& seen : errors_)
        if (seen.file == e.file && seen.json_path == e.json_path && seen.reason == e.reason) return;
    // With 500 errors held, the next distinct one is replaced by the summary line. That makes 501
    // entries, and the size test below then drops the rest.
    if (errors_.size() == kSceneMaxErrors) {
        errors_.push_back({scene_file_, "", "too many errors; the rest are not listed"});
        return;
    }
    if (errors_.size() > kSceneMaxErrors) return;
    errors_.push_back(std::move(e));
}

bool ContentCheck::content_file_exists(std::string_view relative) const {
    if (content_dir_.empty()) return true;
    std::filesystem::path p(relative);
    if (p.is_relative()) p = std::filesystem::path(content_dir_) / p;
    // The error_code overload turns a filesystem failure into false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

void add_scene_check(std::string name, CheckPhase phase, ScenePass pass) {
    auto& all = passes();
    auto it = std::find_if(all.begin(), all.end(), [&](const NamedPass& p) { return p.name == name; });
    if (it != all.end()) {
        // A replaced pass keeps its place in the list but takes the new phase.
        it->phase = phase;
        it->pass = std::move(pass);
        return;
    }
    all.push_back({std::move(name), phase, std::move(pass)});
}

std::vector<SceneError> run_content_checks(const Node& root, const SceneSources& sources,
                                           const std::string& scene_file, const std::string& content_dir,
                                           const std::function<void(ContentCheck&)>& done) {
    ContentCheck check(root, sources, scene_file, content_dir);
    run_rules(root, check);
    // A pass must not call add_scene_check from here: growing the vector would invalidate this
    // loop.
    for (CheckPhase phase : {CheckPhase::collect, CheckPhase::verify})
        for (auto& p : passes())
            if (p.phase == phase) p.pass(check);
    // Runs before take_errors moves the list out, so errors reported by done are still returned.
    if (done) done(check);
    return check.take_errors();
}

namespace {
std::vector<SceneError> checked(SceneLoadResult loaded, const std::string& label,
                                const std::string& content_dir, std::vector<SceneError>* warnings) {
    // Copied before the ok test, so the caller gets the warnings of a scene that failed to load
    // too.
    if (warnings) *warnings = loaded.warnings;
    if (!loaded.ok()) return std::move(loaded.errors);
    return run_content_checks(*loaded.root, loaded.sources, label, content_dir);
}
}  // namespace

std::vector<SceneError> check_scene_content(const std::string& path, const std::string& content_dir,
                                            std::vector<SceneError>* warnings) {
    return checked(load_scene_file(path), path, content_dir, warnings);
}

std::vector<SceneError> check_scene_content_text(const std::string& json, const std::string& file_label,
                                                 const std::string& content_dir) {
    return checked(load_scene_text(json, file_label), file_label, content_dir, nullptr);
}

}  // namespace lk
