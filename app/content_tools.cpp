/*
 * Draws a scene's progress graph with Graphviz and prints the registered component classes.
 * run_graph keeps a fixed order: it refuses output paths that collide, loads the scene, builds the
 * DOT text during the content check, writes it, and then has the dot program read that file to
 * make the SVG. run_components walks the registry, makes a sample object of a class where it can,
 * and reads the defaults from it through the field descriptions. The two commands share no state
 * of their own.
 */
#include "app/content_tools.h"

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "core/progress_model.h"
#include "platform/core/registry.h"
#include "platform/files/bounded_file.h"
#include "platform/scene/content_check.h"
#include "platform/scene/loader.h"
#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace lk {

namespace {

// What became of the SVG: no_dot is told to the user but is no failure, while failed makes
// run_graph return 1.
enum class Drawn { yes, no_dot, failed };

// A path as a program's argument: one starting with '-' would be taken for an option.
std::string as_argument(const std::string& path) {
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// Graphviz's dot, run directly (no shell) with the paths as plain arguments.
Drawn render_svg(const std::string& dot_file, const std::string& svg_file, std::string& why) {
#if defined(__EMSCRIPTEN__)
    (void)dot_file;
    (void)svg_file;
    why = "no programs can be run here";
    return Drawn::no_dot;
#else
    // The output path is joined to -o as one argument, so a file -x.svg becomes -o./-x.svg and an
    // input -x.dot becomes ./-x.dot.
    std::vector<std::string> args = {"dot", "-Tsvg", "-o" + as_argument(svg_file), as_argument(dot_file)};
    // These pointers lead into the strings of args, so args must stay unchanged and alive until
    // the spawn; posix_spawnp wants the list ended by a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv.data(), environ) != 0) {
        why = "Graphviz's dot is not installed";
        return Drawn::no_dot;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        why = "dot failed: " + errno_text(errno);
        return Drawn::failed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Drawn::yes;
    // The spawn can succeed although the program cannot be started; POSIX then has the child exit
    // with 127, so this is the same case as above.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        why = "Graphviz's dot is not installed";
        return Drawn::no_dot;
    }
    why = WIFEXITED(status) ? "dot failed with exit code " + std::to_string(WEXITSTATUS(status))
                            : "dot failed: ended by signal " + std::to_string(WTERMSIG(status));
    return Drawn::failed;
#endif
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) || a.lexically_normal() == b.lexically_normal();
}

// A stream drops trailing zeros: 0.5 prints as 0.5, where std::to_string would give 0.500000.
std::string number_text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Visitor for value_text: std::visit picks the overload for the type held, so a new alternative of
// FieldValue needs one that accepts it or the build breaks.
struct ShowValue {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return number_text(f); }
    std::string operator()(const std::string& s) const { return json_text(s); }
    std::string operator()(Vec2 p) const { return "[" + number_text(p.x) + ", " + number_text(p.y) + "]"; }
    std::string operator()(Vec3 p) const {
        return "[" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) + "]";
    }
    std::string operator()(Color c) const {
        return "[" + number_text(c.r) + ", " + number_text(c.g) + ", " + number_text(c.b) + ", " +
               number_text(c.a) + "]";
    }
    std::string operator()(Node* n) const { return n ? "(a node)" : "none"; }
    std::string operator()(Component* c) const { return c ? "(a component)" : "none"; }
    std::string operator()(const std::vector<bool>& list) const {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += std::string(i ? ", " : "") + (list[i] ? "true" : "false");
        return out + "]";
    }
    template <class T>
    std::string operator()(const std::vector<T>& list) const {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i ? ", " : "") + (*this)(list[i]);
        return out + "]";
    }
};

std::string value_text(const FieldValue& v) {
    return std::visit(ShowValue{}, v);
}

// Builds the kind name with what limits it: the choices left and right add " one of left | right".
// A reference whose class is not found in the registry keeps the bare kind name.
std::string type_text(const FieldInfo& f) {
    std::string t = field_kind_name(f.kind);
    if (f.kind == FieldKind::ComponentRef || f.kind == FieldKind::ComponentList)
        if (const TypeInfo* ref = Registry::instance().find(f.ref_type)) t += " to a " + ref->name;
    if (f.range) t += " " + std::to_string(f.range->first) + ".." + std::to_string(f.range->second);
    for (std::size_t i = 0; i < f.choices.size(); ++i)
        t += (i ? " | " : " one of ") + f.choices[i];
    return t;
}

// `owner` is a freshly made object, so its values are the defaults; a record list is grown to one
// element of its own to show the record's defaults.
void print_fields(std::ostream& out, const std::vector<FieldInfo>& fields, void* owner,
                  const std::string& indent) {
    for (auto& f : fields) {
        out << indent << f.name << ": " << type_text(f);
        if (f.kind == FieldKind::Records) {
            out << ", default [], each record:\n";
            void* element = nullptr;
            // Growing is done just for an empty list of a known owner. Otherwise element stays
            // null, and the recursive call prints the record's fields without defaults.
            if (owner && f.has_elements() && f.size(owner) == 0) {
                f.resize(owner, 1);
                element = f.element(owner, 0);
            }
            print_fields(out, f.element_fields, element, indent + "    ");
            // Takes the added record out again, so the owner is back at its default empty list
            // when the next field is read.
            if (element) f.resize(owner, 0);
            continue;
        }
        if (owner && f.readable()) out << ", default " << value_text(f.get(owner));
        out << "\n";
    }
}

}  // namespace

// Returns 2 for clashing paths and 1 for a scene that does not load, content errors, a failed
// write or a failed drawing. Content errors do not hold back the graph: it is still written, and
// then the errors are listed.
int run_graph(const std::string& scene, const std::string& content_dir, const std::string& out_path,
              std::ostream& out, std::ostream& err) {
    fs::path svg = fs::path(out_path).replace_extension(".svg");
    if (!out_path.empty()) {
        // Both files are written over: neither may be the other, nor the scene.
        std::string clash = same_file(svg, out_path) ? "its SVG would be written over it"
                            : same_file(out_path, scene) || same_file(svg, scene)
                                ? "that would write over the scene"
                                : "";
        // With --out game.svg the SVG path is game.svg too, so the command stops before anything
        // is loaded or written and suggests game.dot.
        if (!clash.empty()) {
            err << "latchkey: --out " << out_path << ": the DOT goes there and its SVG beside it as "
                << svg.string() << "; " << clash << " (name the DOT file such as "
                << fs::path(out_path).replace_extension(".dot").string() << ")\n";
            return 2;
        }
    }
    SceneLoadResult loaded = load_scene_file(scene);
    if (!loaded.ok()) {
        for (auto& e : loaded.errors)
            err << e.text() << "\n";
        return 1;
    }
    std::string dot;
    auto errors =
        run_content_checks(*loaded.root, loaded.sources, scene, content_dir, [&](ContentCheck& check) {
            dot = content::progress_dot(content::progress_model(check), fs::path(scene).filename().string());
        });
    int code = errors.empty() ? 0 : 1;
    if (out_path.empty()) {
        out << dot;
    } else {
        std::string why;
        if (!write_whole_file(out_path, dot, why)) {
            err << "latchkey: cannot write " << out_path << ": " << why << "\n";
            return 1;
        }
        switch (render_svg(out_path, svg.string(), why)) {
            case Drawn::yes:
                out << out_path << ", " << svg.string() << "\n";
                break;
            case Drawn::no_dot:
                out << out_path << " (no SVG: " << why << ")\n";
                break;
            case Drawn::failed:
                err << "latchkey: " << svg.string() << " not drawn: " << why << "\n";
                code = 1;
                break;
        }
    }
    for (auto& e : errors)
        err << e.text() << "\n";
    if (!errors.empty())
        err << scene << ": " << errors.size() << (errors.size() == 1 ? " error\n" : " errors\n");
    return code;
}

int run_components(std::ostream& out) {
    const Registry& reg = Registry::instance();
    for (const std::string& name : reg.names()) {
        const TypeInfo* t = reg.find(std::string_view(name));
        if (!t) continue;
        out << name << "\n";
        // The sample must outlive print_fields, which reads the defaults out of it. A class
        // without a create function has no sample, and its fields print without defaults.
        std::unique_ptr<Component> sample = t->create ? t->create() : nullptr;
        print_fields(out, t->fields, sample ? t->self(sample.get()) : nullptr, "    ");
        if (!t->operations.empty()) {
            out << "    operations:";
            for (auto& [op, fn] : t->operations)
                out << " " << op;
            out << "\n";
        }
    }
    return 0;
}

}  // namespace lk
