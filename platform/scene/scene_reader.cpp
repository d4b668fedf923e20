/*
 * Turns the text of a scene file into a tree of nodes and components, or into a list of errors
 * that each name a file and a JSON path. read_scene has parse_json build a JSON document,
 * SceneReader then walks it once to create nodes, attach components and set plain fields, and a
 * second walk over the queued references fills in fields that point at nodes or components.
 * Included files go through the same parser and the same node functions, with the reader's current
 * file, depth and include stack switched for the duration. Reading carries on after most mistakes
 * so one run reports many of them, and a single error is enough to withhold the tree. The parsed
 * documents must outlive the second walk, because the queue holds pointers into them.
 */
#include "platform/scene/scene_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/core/registry.h"
#include "platform/scene/plain_json.h"
#include "platform/scene/scene_text.h"

namespace lk {

namespace {

// Ordered, so errors come out in document order and shorthand components attach in the order written.
using Json = nlohmann::ordered_json;

// Node keys that name a built-in component class, for shorter scene files.
struct Shorthand {
    // The key as written in a node; compared exactly, so case matters.
    const char* key;
    // The class name looked up in the registry when the key is met; nothing here checks that such
    // a class is registered.
    const char* type;
};
constexpr Shorthand kShorthands[] = {
    {"sprite", "Sprite"},       {"collider", "BoxCollider"},     {"text", "TextLabel"},
    {"image", "Image"},         {"audio", "AudioSource"},        {"button", "Button"},
    {"animation", "Animation"}, {"particles", "ParticleEffect"},
};

// Returns null for a key outside the table, which is how read_node tells a shorthand from an
// unknown key.
const char* shorthand_type(std::string_view key) {
    for (auto& s : kShorthands)
        if (key == s.key) return s.type;
    return nullptr;
}

// Escapes a key as JSON Pointer requires, so a '/' inside a key is not taken for a step. Going
// character by character keeps the '~' of an inserted "~1" from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string pointer_escape(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Extends a JSON pointer by an object key; from an empty base, which stands for the whole
// document, "root" gives "/root".
std::string child_path(const std::string& base, std::string_view key) {
    return base + "/" + pointer_escape(key);
}
// Extends a JSON pointer by an array index, counted from 0. Digits need no escaping.
std::string child_path(const std::string& base, std::size_t index) {
    return base + "/" + std::to_string(index);
}

// A short rendering of a value for messages.
std::string shown(const Json& v) {
    // The value is rendered as JSON, so text comes out in quotes and control characters inside it
    // are escaped.
    std::string s = v.dump();
    // The limit counts bytes: a rendering of 41 bytes is cut to its first 37 plus three dots, 40
    // in total, while one of exactly 40 stays whole.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// The library calls integers and floats alike "number", so a float is shown by value: "expected an
// integer, got 1.5" says more than "got number". Other values are described by their type name.
std::string got(const Json& v) {
    if (v.is_number_float()) return "got " + shown(v);
    return std::string("got ") + v.type_name();
}

// Decides which fields wait for the second pass. A kind added here also needs a case in
// resolve_one, whose default does nothing.
bool is_reference(FieldKind k) {
    return k == FieldKind::NodeRef || k == FieldKind::ComponentRef || k == FieldKind::NodeList ||
           k == FieldKind::ComponentList;
}

// A reference field waits for the second pass, when every node exists and forward paths resolve.
struct PendingRef {
    // Borrowed from the class description, which has to stay in place until resolve has run.
    const FieldInfo* field;
    // The object handed to the field's setter: a component's self pointer or one element of a
    // record list.
    void* owner;
    // Points into the parsed document, either the scene's own, held by read_into, or one kept in
    // docs_.
    const Json* value;
    std::string path;
    std::string file;  // the file the value was written in, which may be an included one
};

// Declared ahead because the two need each other: the reader parses included files through
// parse_json, and parse_json reports its errors through the reader.
class SceneReader;
std::optional<Json> parse_json(SceneReader& reader, const std::string& text, int max_depth);

// Holds the state of reading one scene: the collected errors, the file now being read, the open
// includes, the running totals and the queue of references. One instance serves one scene, since
// the totals are not reset.
class SceneReader {
public:
    // The scene's own file is the first entry of the include stack, so an include that leads back
    // to it under the same name counts as a cycle.
    SceneReader(std::string file, SceneFileReader read_file)
        : file_(std::move(file)), read_file_(std::move(read_file)) {
        include_stack_.push_back(file_);
        std::filesystem::path folder = std::filesystem::path(file_).parent_path();
        std::error_code ec;
        // A bare file name such as "main.json" has an empty parent path, so "." stands in for it.
        // Links are followed here because includes are compared with this folder after their own
        // links have been followed.
        folder_ = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
        if (ec) folder_ = folder.lexically_normal();
    }

    std::vector<SceneError> errors;
    std::vector<SceneError> warnings;
    SceneSources sources;

    // Takes either a bare node or an object with "root". With "root", sibling keys are errors, yet
    // the root is still read so that mistakes inside it are reported in the same run. A null
    // result means no node could be made, and an error has been recorded.
    std::unique_ptr<Node> read_document(const Json& doc) {
        if (!doc.is_object()) {
            error("", std::string("a scene must be a JSON object (a node, or {\"root\": node}), got ") +
                          doc.type_name());
            return nullptr;
        }
        if (!doc.contains("root")) return read_one_node(doc, "");
        for (auto& [key, value] : doc.items())
            if (key != "root") error(child_path("", key), "unknown top-level key \"" + key + "\"");
        return read_one_node(doc.at("root"), "/root");
    }

    // Must run after the whole tree is built and while the documents are alive. The queue is in
    // reading order, and file_ is switched for each entry because error and warning stamp their
    // messages with it; it is not restored afterwards.
    void resolve(Node& root) {
        for (auto& p : pending_) {
            file_ = p.file;
            resolve_one(root, p);
        }
        pending_.clear();
    }

    // Records an error against the current file. Once kSceneMaxErrors entries are stored, the next
    // call adds a single closing notice and later ones add nothing, so the list holds at most
    // kSceneMaxErrors + 1 entries.
    void error(std::string path, std::string reason) {
        if (errors.size() < kSceneMaxErrors) {
            errors.push_back({file_, std::move(path), std::move(reason)});
        } else if (!truncated_) {
            truncated_ = true;
            errors.push_back({file_, "", "too many errors; the rest are not listed"});
        }
    }

    // What the errors were before a reading that may be done again.
    struct ErrorMark {
        std::size_t errors = 0;
        bool truncated = false;
    };
    // The truncated flag is saved along with the count; otherwise a reading that was undone could
    // leave the closing notice suppressed for the one that counts.
    ErrorMark mark() const { return {errors.size(), truncated_}; }
    // Drops the errors added since the mark. The mark must come from this reader with no shorter
    // list in between, since resize is meant to shrink here.
    void rewind(const ErrorMark& m) {
        errors.resize(m.errors);
        truncated_ = m.truncated;
    }

private:
    // Warnings do not stop a scene from loading, and those past the limit are dropped without a
    // notice.
    void warning(std::string path, std::string reason) {
        if (warnings.size() < kSceneMaxErrors)
            warnings.push_back({file_, std::move(path), std::move(reason)});
    }

    // ---- nodes

    std::unique_ptr<Node> read_node(const Json& j, const std::string& path) {
        // A value that is not an object is the one case that yields null. Other mistakes are
        // recorded and the node is still returned, partly filled, so that its remaining keys and
        // children are checked too.
        if (!j.is_object()) {
            error(path, std::string("a node must be a JSON object, got ") + j.type_name());
            return nullptr;
        }
        // The name is fetched ahead of the loop because the node is constructed with it, wherever
        // the key stands in the text.
        auto node = std::make_unique<Node>(read_name(j, path));
        // The node lives on the heap, so its address stays the same when the unique_ptr is later
        // moved into a parent.
        sources.note(*node, {file_, path});
        for (auto& [key, value] : j.items()) {
            std::string at = child_path(path, key);
            // Already handled by read_name, so it must be skipped or it would end up as an unknown
            // key.
            if (key == "name") continue;
            if (key == "active") {
                if (value.is_boolean())
                    node->set_active(value.get<bool>());
                else
                    error(at, "expected a boolean, " + got(value));
            } else if (key == "tag") {
                if (value.is_string())
                    node->tag = value.get<std::string>();
                else
                    error(at, "expected text, " + got(value));
            } else if (key == "position") {
                // A missing z becomes 0, so [3, 4] places the node at (3, 4, 0). On a bad value
                // the node keeps its default position.
                if (auto v = read_vec3(value, at, 0)) node->set_local_position(*v);
            } else if (key == "scale") {
                // A single number scales the three axes alike: 2 gives (2, 2, 2). In a two-value
                // list the missing z becomes 1, not 0, so [2, 3] gives (2, 3, 1) and depth is not
                // flattened away.
                if (value.is_number()) {
                    if (auto s = read_float(value, at)) node->set_local_scale({*s, *s, *s});
                } else if (auto v = read_vec3(value, at, 1)) {
                    node->set_local_scale(*v);
                }
            } else if (key == "rotation") {
                // A single number turns about z, the only turn most 2D nodes need.
                if (value.is_number()) {
                    // Unlike position and scale, a rotation list needs three values; two are
                    // refused in the next branch instead of being padded.
                    if (auto z = read_float(value, at)) node->set_local_rotation({0, 0, *z});
                } else if (value.is_array() && value.size() != 3)
                    error(at,
                          "expected [x, y, z] in degrees, got " + std::to_string(value.size()) + " values");
                else if (auto v = read_vec3(value, at, 0))
                    node->set_local_rotation(*v);
            } else if (key == "children") {
                // Recurses through read_node, and the depth of that recursion is bounded by the
                // nesting check parse_json makes on the text.
                read_children(*node, value, at);
            } else if (key == "components") {
                read_component_list(*node, value, at);
            } else if (const char* type = shorthand_type(key)) {
                // The component attaches at the point where its key stands among the node's keys,
                // so shorthands and a "components" list can be mixed in one node. The false passed
                // to read_component below makes a "type" key count as an ordinary field, since the
                // class is already known.
                const TypeInfo* t = Registry::instance().find(std::string_view(type));
                if (!t)
                    error(at,
                          "\"" + key + "\" needs the component class " + type + ", which is not registered");
                else if (!value.is_object())
                    error(at, std::string("expected an object of ") + type + " fields, " + got(value));
                else
                    read_component(*node, *t, value, at, false);
            } else {
                error(at, "unknown node key \"" + key + "\"");
            }
        }
        return node;
    }

    // Returns a usable name in each case. An empty name or one with '/' is reported but still
    // returned, so that the node can be built and the rest of it checked.
    std::string read_name(const Json& j, const std::string& path) {
        auto it = j.find("name");
        if (it == j.end()) return "Node";
        std::string at = child_path(path, "name");
        if (!it->is_string()) {
            error(at, "expected text, " + got(*it));
            return "Node";
        }
        auto name = it->get<std::string>();
        // Node paths are split on '/', so such a name could never be referred to.
        if (name.empty())
            error(at, "a node name may not be empty");
        else if (name.find('/') != std::string::npos)
            error(at, "a node name may not contain '/'");
        return name;
    }

    // Adds children in document order. An entry that fails adds no child, and the others are still
    // read.
    void read_children(Node& node, const Json& value, const std::string& at) {
        if (!value.is_array()) {
            error(at, "expected a list of nodes, " + got(value));
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string here = child_path(at, i);
            // Includes are sorted out before read_node sees them, because there "include" would be
            // an unknown key.
            if (!is_include(value[i])) {
                if (auto child = read_node(value[i], here)) node.add_child(std::move(child));
                continue;
            }
            // An included file holds one node or a list of them, spliced in here.
            with_include(value[i], here, [&](const Json& doc, const std::string& base) {
                // A list is spliced in only when the include stands directly in "children".
                // Entries of that list go through read_one_node, so they may be includes
                // themselves, but each of those must then hold one node, not another list.
                if (!doc.is_array()) {
                    if (auto child = read_one_node(doc, base)) node.add_child(std::move(child));
                    return;
                }
                for (std::size_t k = 0; k < doc.size(); ++k)
                    if (auto child = read_one_node(doc[k], child_path(base, k)))
                        node.add_child(std::move(child));
            });
        }
    }

    // ---- includes

    static bool is_include(const Json& j) { return j.is_object() && j.contains("include"); }

    // A node written in place, or {"include": FILE} standing for the one node that file holds.
    std::unique_ptr<Node> read_one_node(const Json& j, const std::string& path) {
        // Calls with_include, which calls back into this function for the document it loaded, so a
        // file may consist of nothing but another include. The chain ends at a real node, an error
        // or one of the include limits.
        if (!is_include(j)) return read_node(j, path);
        // Stays null when the include fails or holds a list; the error is recorded by then, so
        // callers just leave the node out.
        std::unique_ptr<Node> out;
        with_include(j, path, [&](const Json& doc, const std::string& base) {
            if (doc.is_array())
                error(base,
                      "this file is included where one node belongs, so it must hold one node, not a list");
            else
                out = read_one_node(doc, base);
        });
        return out;
    }

    // Reads the file an include names and hands its parsed document to `use`, with errors inside it
    // reported against that file. Paths are relative to the including file's folder and may not climb
    // out of it, so a scene reads only files in its own folder tree.
    template <class Use>
    void with_include(const Json& j, const std::string& at, Use&& use) {
        // Extra keys are reported, but the file is still read so that its own errors show up in
        // the same run.
        for (auto& [key, value] : j.items())
            if (key != "include")
                error(child_path(at, key), "an include has no other keys, found \"" + key + "\"");
        const Json& target = j.at("include");
        std::string inc_at = child_path(at, "include");
        if (!target.is_string() || target.get<std::string>().empty()) {
            error(inc_at, "expected the relative path of a scene file, " + got(target));
            return;
        }
        auto rel = target.get<std::string>();
        if (rel.find('\0') != std::string::npos) {
            // Files are opened by the path up to a NUL, which is some other file.
            error(inc_at, shown(target) + " holds a NUL character");
            return;
        }
        std::filesystem::path relp(rel);
        bool climbs = false;
        // A ".." is refused wherever it stands, even in "a/../b.json", which would end up back in
        // the same folder.
        for (auto& part : relp)
            if (part == "..") climbs = true;
        // Being absolute is not the whole test: on Windows "C:x" has a root name and "\x" a root
        // directory, yet neither counts as absolute, and joining either would replace part of the
        // folder.
        if (relp.is_absolute() || relp.has_root_name() || relp.has_root_directory() || climbs) {
            error(inc_at,
                  "\"" + rel + "\" must be a path inside this file's folder (no leading '/', no \"..\")");
            return;
        }
        // Joined to the folder of the file that holds the include: "parts/door.json" in
        // "scenes/main.json" becomes "scenes/parts/door.json", and "knob.json" in that file
        // becomes "scenes/parts/knob.json". Normalising with forward slashes gives one spelling to
        // compare in the cycle check.
        std::string file =
            (std::filesystem::path(file_).parent_path() / relp).lexically_normal().generic_string();
        // Looks at files now open, not at those already finished, so including one file twice side
        // by side is allowed.
        for (auto& open : include_stack_)
            if (open == file) {
                std::string chain;
                for (auto& f : include_stack_)
                    chain += f + " -> ";
                error(inc_at, "include cycle: " + chain + file);
                return;
            }
        // The stack counts the scene itself, so its size is one more than the number of open
        // includes. With size equal to the limit one more is let in, which makes the limit the
        // number of files nested below the scene.
        if (include_stack_.size() > kSceneMaxIncludeDepth) {
            error(inc_at, "includes nested deeper than " + std::to_string(kSceneMaxIncludeDepth) + " files");
            return;
        }
        // Counted before anything is read: files including each other several times multiply
        // without end long before their text adds up to much.
        if (++includes_ > kSceneMaxIncludes) {
            // Reported on the first include past the limit; later ones are skipped in silence, so
            // the list is not filled with the same message.
            if (includes_ == kSceneMaxIncludes + 1)
                error(inc_at, "the scene holds more than " + std::to_string(kSceneMaxIncludes) + " includes");
            return;
        }
        // The path stays inside lexically; links along it may still lead anywhere.
        std::string to_read = file;
        // When the path cannot be resolved, for instance because it is not on disk, the joined
        // path goes to read_file_, which decides whether it exists.
        std::error_code ec;
        if (auto real = std::filesystem::canonical(file, ec); !ec) {
            // Expresses the resolved file relative to the scene's folder. With the folder
            // "/game/scenes", a file in its "parts" folder gives "parts/a.json", while
            // "/game/other/a.json" gives "../other/a.json" and is refused. An empty result means
            // the two could not be related at all.
            auto within = real.lexically_relative(folder_);
            if (within.empty() || *within.begin() == "..") {
                error(inc_at, "\"" + rel + "\" leads out of the scene's folder " + folder_.generic_string() +
                                  " (to " + real.generic_string() + ")");
                return;
            }
            // The resolved path is what gets read, so the reader opens the name that was compared
            // with the folder.
            to_read = real.string();
        }
        std::string text;
        SceneError failed;
        // Without a file reader, as when a scene is loaded from bare text, includes fail with "no
        // files here".
        if (!read_file_ || !read_file_(to_read, text, failed)) {
            error(inc_at,
                  "cannot include \"" + rel + "\": " + (read_file_ ? failed.reason : "no files here"));
            return;
        }
        // Runs on over the whole scene and is not reduced when a file is finished, so a file
        // included ten times counts ten times.
        bytes_read_ += text.size();
        if (bytes_read_ > kSceneMaxBytes) {
            error(inc_at, "the scene and its includes are larger than " +
                              std::to_string(kSceneMaxBytes >> 20) + " MiB");
            return;
        }
        // Nesting counts across files, so includes cannot stack past the depth limit.
        int depth = depth_used_ + 1 + static_cast<int>(std::count(at.begin(), at.end(), '/'));
        std::string outer = file_;
        int outer_depth = depth_used_;
        // These three change together before parsing, so that syntax errors, nested includes and
        // relative paths refer to the included file.
        file_ = file;
        depth_used_ = depth;
        include_stack_.push_back(file);
        if (auto doc = parse_json(*this, text, kSceneMaxDepth - depth)) {
            // Stored before it is used, because reading it queues pointers to its values that
            // resolve follows much later.
            docs_.push_back(std::move(*doc));
            const Json& d = docs_.back();
            // A whole scene document may be included too: {"root": node}.
            if (d.is_object() && d.size() == 1 && d.contains("root"))
                use(d.at("root"), std::string("/root"));
            else
                use(d, std::string());
        }
        // Undone on success and on failed parsing alike; leaving the file on the stack would make
        // a second, separate include of it look like a cycle.
        include_stack_.pop_back();
        file_ = outer;
        depth_used_ = outer_depth;
    }

    // ---- components

    void read_component_list(Node& node, const Json& value, const std::string& at) {
        if (!value.is_array()) {
            error(at, "expected a list of components, " + got(value));
            return;
        }
        // A faulty entry is reported and skipped, and the entries after it are still read.
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& c = value[i];
            std::string here = child_path(at, i);
            if (!c.is_object()) {
                error(here, std::string("a component must be a JSON object, got ") + c.type_name());
                continue;
            }
            auto type = c.find("type");
            if (type == c.end()) {
                error(here, "a component needs a \"type\"");
                continue;
            }
            if (!type->is_string()) {
                error(child_path(here, "type"), "expected a class name, " + got(*type));
                continue;
            }
            auto name = type->get<std::string>();
            const TypeInfo* t = Registry::instance().find(std::string_view(name));
            if (!t) {
                error(child_path(here, "type"), "unknown component class \"" + name + "\"");
                continue;
            }
            // Passes true because this entry carries the "type" key just used, which must not be
            // looked up as a field.
            read_component(node, *t, c, here, true);
        }
    }

    // Creates the component, hands it to the node and then sets its fields by key. `typed` tells
    // whether the object names its class in "type". Fields not mentioned keep what the class gave
    // them at creation.
    void read_component(Node& node, const TypeInfo& t, const Json& j, const std::string& path, bool typed) {
        std::unique_ptr<Component> made = t.create();
        if (!made) {
            error(path, "the class " + t.name + " could not be created");
            return;
        }
        // Ownership moves to the node; the reference is what the rest of the function works with.
        Component& c = node.attach(std::move(made));
        sources.note(c, {file_, path});
        // Field setters take an untyped pointer, so they must be given what the class's own `self`
        // returns, not the address of the Component.
        void* self = t.self(&c);
        for (auto& [key, value] : j.items()) {
            std::string at = child_path(path, key);
            if (typed && key == "type") continue;
            // Handled ahead of the class's fields, so a field that a class itself calls "enabled"
            // cannot be set from a scene.
            if (key == "enabled") {
                if (value.is_boolean())
                    c.set_enabled(value.get<bool>());
                else
                    error(at, "expected a boolean, " + got(value));
                continue;
            }
            // The pointer may be stored in the pending queue, so it must refer to the class
            // description itself, not to a temporary.
            const FieldInfo* f = t.field(key);
            if (!f) {
                error(at, t.name + " has no field \"" + key + "\"");
                continue;
            }
            read_field(*f, self, value, at, t.name);
        }
    }

    // ---- fields

    void read_fields(const std::vector<FieldInfo>& fields, void* owner, const Json& j,
                     const std::string& path, const std::string& owner_name) {
        // Sets the fields of one record. No key has a special meaning here: "type" and "enabled"
        // are plain field names in a record, unlike in a component.
        for (auto& [key, value] : j.items()) {
            std::string at = child_path(path, key);
            const FieldInfo* f = nullptr;
            for (auto& candidate : fields)
                if (candidate.name == key) f = &candidate;
            if (!f) {
                error(at, owner_name + " has no field \"" + key + "\"");
                continue;
            }
            read_field(*f, owner, value, at, owner_name);
        }
    }

    // Sends a value one of three ways: record lists recurse, references are checked for shape and
    // queued, and the rest is converted and set at once. If conversion fails, the setter is not
    // called and the field keeps its earlier value.
    void read_field(const FieldInfo& f, void* owner, const Json& v, const std::string& at,
                    const std::string& owner_name) {
        if (f.kind == FieldKind::Records) {
            read_records(f, owner, v, at, owner_name);
            return;
        }
        if (is_reference(f.kind)) {
            // The shape is checked now so that the second pass can read the value as text or null
            // without testing again. file_ is copied because it will have changed by then.
            if (check_reference_shape(f.kind, v, at)) pending_.push_back({&f, owner, &v, at, file_});
            return;
        }
        if (auto value = convert(f, v, at)) f.set(owner, *value);
    }

    void read_records(const FieldInfo& f, void* owner, const Json& v, const std::string& at,
                      const std::string& owner_name) {
        if (!v.is_array()) {
            error(at, "expected a list of records, " + got(v));
            return;
        }
        // Sized once, so element addresses held for the second pass stay valid.
        f.resize(owner, v.size());
        // Used in messages to show where a field belongs; with nested record lists it grows by one
        // name per level, as in "Owner.list.inner".
        std::string element_name = owner_name + "." + f.name;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string here = child_path(at, i);
            if (!v[i].is_object()) {
                error(here, std::string("a record must be a JSON object, got ") + v[i].type_name());
                // The element stays as resize left it, so later records keep the same index as in
                // the text.
                continue;
            }
            read_fields(f.element_fields, f.element(owner, i), v[i], here, element_name);
        }
    }

    // Turns a JSON value into the type the field's kind calls for. An empty result means the value
    // was refused and an error recorded, so callers add no message of their own.
    std::optional<FieldValue> convert(const FieldInfo& f, const Json& v, const std::string& at) {
        switch (f.kind) {
            case FieldKind::Bool:
                if (v.is_boolean()) return FieldValue(v.get<bool>());
                error(at, "expected a boolean, " + got(v));
                return std::nullopt;
            case FieldKind::Int:
                if (auto i = read_int(f, v, at)) return FieldValue(*i);
                return std::nullopt;
            case FieldKind::Float:
                if (auto x = read_float(v, at)) return FieldValue(*x);
                return std::nullopt;
            case FieldKind::String:
                if (!v.is_string()) {
                    error(at, "expected text, " + got(v));
                    return std::nullopt;
                }
                // An empty list of choices means the field takes free text. Otherwise the match is
                // exact, and the message lists the allowed values in quotes.
                if (!f.choices.empty() && std::find(f.choices.begin(), f.choices.end(),
                                                    v.get_ref<const std::string&>()) == f.choices.end()) {
                    std::string list;
                    for (auto& c : f.choices)
                        list += (list.empty() ? "\"" : ", \"") + c + "\"";
                    error(at, "expected one of " + list + ", got " + shown(v));
                    return std::nullopt;
                }
                return FieldValue(v.get<std::string>());
            case FieldKind::Vec2:
                if (auto x = read_vec2(v, at)) return FieldValue(*x);
                return std::nullopt;
            case FieldKind::Vec3:
                if (auto x = read_vec3(v, at, 0)) return FieldValue(*x);
                return std::nullopt;
            case FieldKind::Color:
                if (auto x = read_color(v, at)) return FieldValue(*x);
                return std::nullopt;
            case FieldKind::BoolList:
                return read_list<bool>(v, at, [&](const Json& e, const std::string& p) {
                    if (e.is_boolean()) return std::optional<bool>(e.get<bool>());
                    error(p, "expected a boolean, " + got(e));
                    return std::optional<bool>();
                });
            case FieldKind::IntList:
                // The field is passed on, so its allowed range applies to each element of the
                // list.
                return read_list<int>(v, at,
                                      [&](const Json& e, const std::string& p) { return read_int(f, e, p); });
            case FieldKind::FloatList:
                return read_list<float>(
                    v, at, [&](const Json& e, const std::string& p) { return read_float(e, p); });
            case FieldKind::StringList:
                return read_list<std::string>(v, at, [&](const Json& e, const std::string& p) {
                    if (e.is_string()) return std::optional<std::string>(e.get<std::string>());
                    error(p, "expected text, " + got(e));
                    return std::optional<std::string>();
                });
            // read_field deals with these kinds before calling convert. Naming them instead of
            // using a default lets compilers warn when a new kind has no case.
            case FieldKind::NodeRef:
            case FieldKind::ComponentRef:
            case FieldKind::NodeList:
            case FieldKind::ComponentList:
            case FieldKind::Records:
                break;
        }
        return std::nullopt;
    }

    // Reads a list all or nothing: a bad element does not stop the loop, so the others are checked
    // as well, but the field is then left unset. An empty list is valid and gives an empty vector.
    template <class T, class Element>
    std::optional<FieldValue> read_list(const Json& v, const std::string& at, Element element) {
        if (!v.is_array()) {
            error(at, "expected a list, " + got(v));
            return std::nullopt;
        }
        std::vector<T> out;
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            auto e = element(v[i], child_path(at, i));
            if (e)
                out.push_back(*e);
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return FieldValue(std::move(out));
    }

    // Accepts whole numbers that fit an int and lie in the field's range, if it has one. Nothing
    // is rounded or clamped.
    std::optional<int> read_int(const FieldInfo& f, const Json& v, const std::string& at) {
        // Goes by how the number is written, so 3.0 is refused just like 3.5.
        if (v.is_number_float()) {
            error(at, "expected an integer, " + got(v));
            return std::nullopt;
        }
        if (!v.is_number_integer()) {
            error(at, "expected an integer, " + got(v));
            return std::nullopt;
        }
        // The parser stores non-negative integers as unsigned, and these are compared as such.
        // Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass.
        bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <=
                                                 static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                           : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            error(at, "integer " + shown(v) + " does not fit in 32 bits");
            return std::nullopt;
        }
        int i = static_cast<int>(v.get<std::int64_t>());
        // Both ends of the range are allowed values.
        if (f.range && (i < f.range->first || i > f.range->second)) {
            error(at, std::to_string(i) + " is outside the allowed range " + std::to_string(f.range->first) +
                          ".." + std::to_string(f.range->second));
            return std::nullopt;
        }
        return i;
    }

    std::optional<float> read_float(const Json& v, const std::string& at) {
        if (!v.is_number()) {
            error(at, "expected a number, " + got(v));
            return std::nullopt;
        }
        double d = v.get<double>();
        // Compared while still a double, since converting a value beyond a float's range is
        // undefined. 1e39 is refused here; smaller numbers may lose digits in the conversion
        // below.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            error(at, "number " + shown(v) + " is too large");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }

    // Reads 2 or 3 numbers; a missing z takes `default_z`.
    std::optional<Vec3> read_vec3(const Json& v, const std::string& at, float default_z) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) {
            error(at, "expected [x, y] or [x, y, z], " + got_shape(v));
            return std::nullopt;
        }
        float c[3] = {0, 0, default_z};
        bool ok = true;
        // Goes on after a bad element so that [“a”, “b”] yields two errors, at "/0" and "/1" below
        // the list.
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto x = read_float(v[i], child_path(at, i)))
                c[i] = *x;
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return Vec3{c[0], c[1], c[2]};
    }

    std::optional<Vec2> read_vec2(const Json& v, const std::string& at) {
        if (!v.is_array() || v.size() != 2) {
            error(at, "expected [x, y], " + got_shape(v));
            return std::nullopt;
        }
        // Both are read before either is tested, so two bad values give two errors.
        auto x = read_float(v[0], child_path(at, std::size_t{0}));
        auto y = read_float(v[1], child_path(at, std::size_t{1}));
        if (!x || !y) return std::nullopt;
        return Vec2{*x, *y};
    }

    // Text is taken as a hex colour, a list as channels. The two report different messages because
    // malformed text is better shown as it was written.
    std::optional<Color> read_color(const Json& v, const std::string& at) {
        if (v.is_string()) {
            if (auto c = scene_text::parse_hex_color(v.get_ref<const std::string&>())) return c;
            error(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + shown(v));
            return std::nullopt;
        }
        if (!v.is_array() || v.size() < 3 || v.size() > 4) {
            error(at, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1, " +
                          got_shape(v));
            return std::nullopt;
        }
        // Starting from 1 makes a missing alpha opaque: [1, 0, 0] gives (1, 0, 0, 1).
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string here = child_path(at, i);
            auto x = read_float(v[i], here);
            if (x && (*x < 0 || *x > 1)) {
                error(here, "a colour channel must be from 0 to 1, got " + shown(v[i]));
                // Clearing the value sends an out-of-range channel down the same path as one that
                // could not be read.
                x.reset();
            }
            if (x)
                c[i] = *x;
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return Color{c[0], c[1], c[2], c[3]};
    }

    // For a list the length is usually what is wrong, so it is given instead of the word "array".
    std::string got_shape(const Json& v) {
        if (v.is_array()) return "got " + std::to_string(v.size()) + " values";
        return got(v);
    }

    // ---- references

    bool is_path_value(const Json& v) { return v.is_null() || v.is_string(); }

    // Makes sure that a single reference is text or null, and that a list holds nothing else.
    // lookup_node depends on this when it takes the text by reference. Whether the path leads
    // anywhere is not known yet.
    bool check_reference_shape(FieldKind kind, const Json& v, const std::string& at) {
        bool list = kind == FieldKind::NodeList || kind == FieldKind::ComponentList;
        if (!list) {
            if (is_path_value(v)) return true;
            error(at, "expected a node path from the root (text, \"\" or null for none), " + got(v));
            return false;
        }
        if (!v.is_array()) {
            error(at, "expected a list of node paths, " + got(v));
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (is_path_value(v[i])) continue;
            error(child_path(at, i),
                  "expected a node path from the root (text, \"\" or null for none), " + got(v[i]));
            ok = false;
        }
        return ok;
    }

    // False on error; `out` null for "none".
    bool lookup_node(Node& root, const Json& v, const std::string& at, Node*& out) {
        // Null and "" both mean "none" and succeed with a null node, so a caller has to look at
        // the return value to tell that from a failure.
        out = nullptr;
        if (v.is_null()) return true;
        const auto& path = v.get_ref<const std::string&>();
        if (path.empty()) return true;
        auto found = scene_text::resolve_path(root, path);
        if (!found.node) {
            error(at, "no node at \"" + path + "\": " + found.missing);
            return false;
        }
        // Siblings with the same name are permitted, so this is a warning and the reference still
        // resolves.
        if (!found.ambiguous.empty())
            warning(at, "several siblings are named like \"" + found.ambiguous + "\"; \"" + path +
                            "\" refers to the first of them");
        out = found.node;
        return true;
    }

    // The first component of `node` the field accepts. The field's own setter does the class test,
    // so subclasses of the referenced class are found too.
    Component* accepted_component(const PendingRef& p, Node& node) {
        // Tries the node's components in order by setting the field and reading it back: a
        // component of the wrong class does not come back. This leaves the field holding the last
        // one tried, so the caller must set the final value afterwards, on failure too.
        const FieldInfo& f = *p.field;
        for (auto& c : node.components()) {
            if (f.kind == FieldKind::ComponentRef) {
                f.set(p.owner, FieldValue(c.get()));
                auto held = f.get(p.owner);
                if (auto* one = std::get_if<Component*>(&held); one && *one) return c.get();
            } else {
                f.set(p.owner, FieldValue(std::vector<Component*>{c.get()}));
                auto held = f.get(p.owner);
                auto* list = std::get_if<std::vector<Component*>>(&held);
                // A refused component may be dropped or come back as null; requiring one entry
                // that is not null covers both.
                if (list && list->size() == 1 && (*list)[0]) return c.get();
            }
        }
        return nullptr;
    }

    // Serves error messages; the fallback reads as "has no referenced component" when the class is
    // not registered.
    std::string class_name_of(const FieldInfo& f) {
        if (auto* t = Registry::instance().find(f.ref_type)) return t->name;
        return "referenced";
    }

    // Returns null both for "none" and for failure, and clears `ok` on failure alone. Since it
    // does not set `ok` to true, the caller must do so first and can then share one flag across a
    // whole list.
    Component* lookup_component(Node& root, const PendingRef& p, const Json& v, const std::string& at,
                                bool& ok) {
        Node* n = nullptr;
        if (!lookup_node(root, v, at, n)) {
            ok = false;
            return nullptr;
        }
        if (!n) return nullptr;
        Component* c = accepted_component(p, *n);
        if (!c) {
            // The root has no parent and is named in words instead of by its path.
            std::string where = n->parent() ? "the node \"" + n->path() + "\"" : "the root";
            error(at, where + " has no " + class_name_of(*p.field) + " component");
            ok = false;
        }
        return c;
    }

    // Gives one queued field its final value. An error leaves the field empty or untouched, and
    // the recorded error keeps the tree from being returned.
    void resolve_one(Node& root, const PendingRef& p) {
        const FieldInfo& f = *p.field;
        const Json& v = *p.value;
        switch (f.kind) {
            case FieldKind::NodeRef: {
                Node* n = nullptr;
                if (lookup_node(root, v, p.path, n)) f.set(p.owner, FieldValue(n));
                break;
            }
            case FieldKind::NodeList: {
                std::vector<Node*> out;
                bool ok = true;
                // Goes through the whole list after a failure to report the others. A "none" entry
                // is kept as null, so positions match the text.
                for (std::size_t i = 0; i < v.size(); ++i) {
                    Node* n = nullptr;
                    if (!lookup_node(root, v[i], child_path(p.path, i), n)) ok = false;
                    out.push_back(n);
                }
                if (ok) f.set(p.owner, FieldValue(std::move(out)));
                break;
            }
            case FieldKind::ComponentRef: {
                bool ok = true;
                Component* c = lookup_component(root, p, v, p.path, ok);
                // Set on failure as well, because the search may have left a rejected or
                // half-checked component in the field.
                f.set(p.owner, FieldValue(ok ? c : nullptr));
                break;
            }
            case FieldKind::ComponentList: {
                // Collected apart from the field, which accepted_component overwrites while it
                // tries components for each entry.
                std::vector<Component*> out;
                bool ok = true;
                for (std::size_t i = 0; i < v.size(); ++i)
                    out.push_back(lookup_component(root, p, v[i], child_path(p.path, i), ok));
                f.set(p.owner, FieldValue(ok ? std::move(out) : std::vector<Component*>{}));
                break;
            }
            default:
                break;
        }
    }

    // The file that messages and relative includes refer to; with_include and resolve switch it.
    std::string file_;
    SceneFileReader read_file_;
    // Filled during reading and emptied by resolve; its entries borrow from the documents, the
    // class descriptions and the components.
    std::vector<PendingRef> pending_;
    // Set once the closing notice has been added, so that it appears once.
    bool truncated_ = false;
    // Included documents stay alive until references are resolved; a deque keeps their addresses.
    std::deque<Json> docs_;
    // The chain from the scene's file to the one being read; the cycle message prints it in this
    // order.
    std::vector<std::string> include_stack_;
    std::size_t bytes_read_ = 0;
    std::size_t includes_ = 0;
    // Levels of nesting taken up outside the current file, 0 in the scene itself.
    int depth_used_ = 0;
    // The folder of the scene's own file, links followed: no include reads outside it.
    std::filesystem::path folder_;
};

// Rewrites a library parse error as one line with a position worked out from the text. `byte`
// counts from 1, with 0 for unknown, while position_of is given an offset from 0.
std::string parse_error_reason(const std::string& text, const char* lead, const std::string& what,
                               std::size_t byte) {
    // The library's message carries its own prefix and position; keep only the description.
    std::string detail = what;
    if (auto col = what.find("column "); col != std::string::npos) {
        if (auto colon = what.find(": ", col); colon != std::string::npos) detail = what.substr(colon + 2);
    } else if (auto bracket = what.find("] "); bracket != std::string::npos) {
        detail = what.substr(bracket + 2);
    }
    // What follows quotes raw input, which may not even be valid UTF-8.
    if (auto last = detail.find("; last read:"); last != std::string::npos) detail.resize(last);
    std::size_t offset = byte > 0 ? byte - 1 : 0;
    auto pos = scene_text::position_of(text, offset);
    return lead + std::string(" at line ") + std::to_string(pos.line) + ", column " +
           std::to_string(pos.column) + ": " + detail;
}

// Builds the document in one pass, as the library's own reader would, with three differences: a key
// written twice is an error at its JSON path (the library keeps one of the values without a word);
// an object's members are appended without the library's search through the keys before each one,
// which made a large object cost the square of its size; and the first syntax error is explained as
// it is met, without exceptions, which web builds may lack.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    // Keeps references to both arguments, so they must outlive the builder.
    DocumentBuilder(SceneReader& reader, const std::string& text) : reader_(reader), text_(text) {}

    Json document;
    std::string failure;  // the first parse error, explained

    // The value handlers return true to let the parser go on; add gives back the address of what
    // it stored, which is not null.
    bool null() override { return add(Json(nullptr)) != nullptr; }
    bool boolean(bool v) override { return add(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) override { return add(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return add(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return add(Json(v)) != nullptr; }
    bool string(string_t& v) override { return add(Json(std::move(v))) != nullptr; }
    // Binary values come only from binary formats, never from text.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // Picks the member that the next value will go into. The parser calls it just before that
    // value, with the object as the innermost frame.
    bool key(string_t& k) override {
        Frame& top = frames_.back();
        Members& members = members_of(*top.value);
        if (auto at = top.find(members, k)) {
            reader_.error(child_path(path(), k), "duplicate key \"" + k + "\"");
            // The later value takes the first one's place, as in the library's reader.
            top.member = *at;
            return true;
        }
        top.member = members.size();
        // Has to come before the key is moved into the object below, since it copies the key.
        top.remember(k, top.member);
        // Making room first means the insertion below does not reallocate.
        if (members.size() == members.capacity()) grow(members);
        // The null holds the place until add writes the value.
        members.emplace_back(std::move(k), nullptr);
        return true;
    }

    // Returning false ends the parse, so `failure` describes the first problem. It is kept here
    // instead of being reported, and parse_json decides what to do with it.
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
        // Syntax errors are 1xx; the others are well-formed text the reader cannot hold, such as a
        // number too large for a double.
        failure = parse_error_reason(
            text_, e.id >= 100 && e.id < 200 ? "malformed JSON" : "could not be read", e.what(), byte);
        return false;
    }

private:
    // The vector under the library's ordered object: its own insert and lookup search every key.
    using Members = std::vector<Json::object_t::value_type>;
    // Relies on the library's ordered object being a vector of key and value pairs underneath.
    static Members& members_of(Json& v) { return v.get_ref<Json::object_t&>(); }
    static const Members& members_of(const Json& v) { return v.get_ref<const Json::object_t&>(); }
    // The object holds its keys const, so the vector's own growth copies every value read so far,
    // whole subtrees included; here the values are moved. Nothing points into them: the containers
    // they hold are closed.
    static void grow(Members& members) {
        Members bigger;
        // Doubling keeps the number of moves proportional to the number of members.
        bigger.reserve(members.capacity() > 0 ? members.capacity() * 2 : 1);
        for (auto& [k, v] : members)
            bigger.emplace_back(k, std::move(v));
        members.swap(bigger);
    }

    // One open object or array, with the place in it where the next value goes.
    struct Frame {
        Json* value;
        std::size_t member = 0;  // objects: the member being read
        // Objects past a few keys look their keys up here instead of walking them.
        std::unordered_map<std::string, std::size_t> index;

        static constexpr std::size_t kWalked = 16;
        // Up to 16 members are compared one by one; beyond that the index is used, which remember
        // has filled by then.
        std::optional<std::size_t> find(const Members& members, const std::string& k) const {
            if (members.size() <= kWalked) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == k) return i;
                return std::nullopt;
            }
            auto it = index.find(k);
            if (it == index.end()) return std::nullopt;
            return it->second;
        }
        void remember(const std::string& k, std::size_t at) {
            // The index starts with the 17th key: at position 16 the 16 members already present
            // are entered, then the new one. find switches over when the size passes 16, which is
            // right after that insertion.
            if (at < kWalked) return;
            if (index.empty()) {
                const Members& members = members_of(*value);
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
            }
            index.emplace(k, at);
        }
    };

    // Where the next value goes: the document, the end of the open array, or the open member.
    // Containers open further down are always the last thing in theirs, so these stay valid.
    Json* add(Json v) {
        if (frames_.empty()) {
            document = std::move(v);
            return &document;
        }
        Frame& top = frames_.back();
        if (top.value->is_array()) {
            auto& items = top.value->get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        // The member was chosen by the last call to key.
        Json& slot = members_of(*top.value)[top.member].second;
        slot = std::move(v);
        return &slot;
    }
    bool open(Json container) {
        // The container is moved into the tree first and its address taken there, so that its
        // contents are written in place.
        Json* at = add(std::move(container));
        frames_.push_back({at, 0, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    // The JSON pointer of the container open innermost.
    std::string path() const {
        // Each open container but the innermost adds the step to the next one: an array its last
        // index, an object its current key. With an object open inside the "children" list of the
        // root, this gives "/children/0".
        std::string out;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Json& v = *frames_[i].value;
            if (v.is_array())
                out = child_path(out, v.size() - 1);
            else
                out = child_path(out, members_of(v)[frames_[i].member].first);
        }
        return out;
    }

    SceneReader& reader_;
    const std::string& text_;
    std::vector<Frame> frames_;
};

std::optional<Json> parse_json(SceneReader& reader, const std::string& text, int max_depth) {
    // An include placed at or past the depth limit leaves nothing over; one level is still
    // allowed, so a flat text can be read.
    if (max_depth < 1) max_depth = 1;
    // Checked on the raw text before a document exists, because the functions that walk the
    // document recurse as deep as it is nested.
    if (auto deep = scene_text::find_excess_nesting(text, max_depth)) {
        auto pos = scene_text::position_of(text, *deep);
        reader.error("", "nesting deeper than " + std::to_string(kSceneMaxDepth) + " levels at line " +
                             std::to_string(pos.line) + ", column " + std::to_string(pos.column));
        return std::nullopt;
    }
    // Most scene text takes the quick reader; what it leaves is read again whole by the library.
    {
        // The quick attempt may record duplicate keys before giving up. Without the rewind, the
        // second reading would report them again.
        const auto mark = reader.mark();
        DocumentBuilder quick(reader, text);
        if (plain_json::read(text, quick)) return std::move(quick.document);
        reader.rewind(mark);
    }
    DocumentBuilder builder(reader, text);
    // A failed parse yields no document. Duplicate keys do not count as failure: the document is
    // returned and its contents are checked too, while the recorded errors keep the scene from
    // loading.
    if (!Json::sax_parse(text, &builder)) {
        reader.error("", builder.failure.empty() ? std::string("could not be read") : builder.failure);
        return std::nullopt;
    }
    return std::move(builder.document);
}

// The document is a local here, so reading and resolving must both finish before this function
// returns.
void read_into(SceneReader& reader, SceneLoadResult& result, const std::string& text) {
    auto doc = parse_json(reader, text, kSceneMaxDepth);
    if (!doc) return;
    auto root = reader.read_document(*doc);
    // Runs even if reading found errors, so that broken references are listed in the same run.
    if (root) reader.resolve(*root);
    if (reader.errors.empty()) result.root = std::move(root);
}

}  // namespace

// The entry point: returns either a tree with its sources or errors without a tree, with warnings
// possible in both cases. Exceptions thrown while reading are turned into errors where the build
// supports them.
SceneLoadResult read_scene(const std::string& text, const std::string& file_label,
                           SceneFileReader read_file) {
    SceneLoadResult result;
    SceneReader reader(file_label, std::move(read_file));
#if defined(__cpp_exceptions)
    try {
        read_into(reader, result, text);
    } catch (const std::exception& e) {
        // The error is recorded against the file that was being read when the exception was
        // thrown, since with_include had no chance to restore the outer one.
        reader.error("", std::string("could not be read: ") + e.what());
    } catch (...) {
        reader.error("", "could not be read");
    }
#else
    read_into(reader, result, text);
#endif
    // Checked again because the handlers above may have added an error after read_into last
    // looked.
    if (!reader.errors.empty()) result.root.reset();
    result.errors = std::move(reader.errors);
    result.warnings = std::move(reader.warnings);
    // Handed over with the tree alone, since the sources describe nodes and components that are
    // gone without it.
    if (result.root) result.sources = std::move(reader.sources);
    return result;
}

}  // namespace lk
