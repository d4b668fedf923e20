#include "app/content_tools.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "core/progress_model.h"
#include "platform/core/registry.h"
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

// Graphviz's dot, run directly (no shell) with the paths as plain arguments. False when it is not
// installed or fails.
bool render_svg(const std::string& dot_file, const std::string& svg_file, std::string& why) {
#if defined(__EMSCRIPTEN__)
    (void)dot_file;
    (void)svg_file;
    why = "no programs can be run here";
    return false;
#else
    std::string out_arg = "-o" + svg_file;
    std::vector<std::string> args = {"dot", "-Tsvg", out_arg, dot_file};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv.data(), environ) != 0) {
        why = "Graphviz's dot is not installed";
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "Graphviz's dot is not installed"
                                                              : "dot failed";
        return false;
    }
    return true;
#endif
}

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

std::string type_text(const FieldInfo& f) {
    std::string t = field_kind_name(f.kind);
    if (f.kind == FieldKind::ComponentRef || f.kind == FieldKind::ComponentList)
        if (const TypeInfo* ref = Registry::instance().find(f.ref_type)) t += " to a " + ref->name;
    if (f.range) t += " " + std::to_string(f.range->first) + ".." + std::to_string(f.range->second);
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
            if (owner && f.size && f.size(owner) == 0 && f.resize) {
                f.resize(owner, 1);
                element = f.element(owner, 0);
            }
            print_fields(out, f.element_fields, element, indent + "    ");
            if (element) f.resize(owner, 0);
            continue;
        }
        if (owner && f.get) out << ", default " << value_text(f.get(owner));
        out << "\n";
    }
}

}  // namespace

int run_graph(const std::string& scene, const std::string& content_dir, const std::string& out_path,
              std::ostream& out, std::ostream& err) {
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
    if (out_path.empty()) {
        out << dot;
    } else {
        std::ofstream f(out_path, std::ios::binary);
        f << dot;
        if (!f) {
            err << "latchkey: cannot write " << out_path << "\n";
            return 1;
        }
        f.close();
        fs::path svg = fs::path(out_path).replace_extension(".svg");
        std::string why;
        if (render_svg(out_path, svg.string(), why))
            out << out_path << ", " << svg.string() << "\n";
        else
            out << out_path << " (no SVG: " << why << ")\n";
    }
    for (auto& e : errors)
        err << e.text() << "\n";
    if (!errors.empty()) {
        err << scene << ": " << errors.size() << (errors.size() == 1 ? " error\n" : " errors\n");
        return 1;
    }
    return 0;
}

int run_components(std::ostream& out) {
    const Registry& reg = Registry::instance();
    for (const std::string& name : reg.names()) {
        const TypeInfo* t = reg.find(std::string_view(name));
        if (!t) continue;
        out << name << "\n";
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
