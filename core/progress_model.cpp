/*
 * Holds the steps and facts of a game as a dependency graph and answers questions about it.
 * Condition strings become facts that a step needs, and a step's node adds the facts of the place
 * it lies in. The forward run in reach() starts from background 1 and fires steps until no new one
 * can fire. The graph writer draws that same run, so steps and facts it did not reach come out
 * red.
 */
#include "core/progress_model.h"

#include <map>

#include "core/content_terms.h"
#include "platform/core/node.h"
#include "platform/scene/content_check.h"

namespace content {

std::string Fact::text() const {
    std::string n = std::to_string(number);
    switch (kind) {
        case FactKind::obj:
            return "item " + n + " taken";
        case FactKind::seen:
            return "clue " + n + " seen";
        case FactKind::code:
            return "view " + n + " solved";
        case FactKind::door:
            return "door " + n + " open";
        case FactKind::hit:
            return "hit " + n + " done";
        case FactKind::bg:
            return "background " + n + " shown";
        case FactKind::view:
            return "view " + n + " open";
        case FactKind::inner:
            return "inner view " + n + " open";
        case FactKind::shown:
            return (node ? "\"" + node->path() + "\"" : std::string("a node")) + " shown";
    }
    return "?";
}

std::string Fact::noun() const {
    std::string n = std::to_string(number);
    switch (kind) {
        case FactKind::obj:
            return "item " + n;
        case FactKind::seen:
            return "clue " + n;
        case FactKind::code:
            return "view " + n + "'s puzzle";
        case FactKind::door:
            return "door " + n;
        case FactKind::hit:
            return "hit " + n;
        case FactKind::bg:
            return "background " + n;
        case FactKind::view:
            return "view " + n;
        case FactKind::inner:
            return "inner view " + n;
        case FactKind::shown:
            return node ? "\"" + node->path() + "\"" : std::string("a node");
    }
    return "?";
}

// The name table is indexed by the enum value, so its order must stay that of FactKind. A shown
// fact has no number of its own and uses the node's path instead, giving "shown_Bg2/box" where a
// door gives "door5".
std::string Fact::id() const {
    static const char* names[] = {"obj", "seen", "code", "door", "hit", "bg", "view", "inner", "shown"};
    std::string base = names[static_cast<int>(kind)];
    if (kind == FactKind::shown) return base + "_" + (node ? node->path() : std::string());
    return base + std::to_string(number);
}

Step ProgressModel::step(std::string kind, std::string label, lk::SourceSpot spot) const {
    Step s;
    s.kind = std::move(kind);
    s.label = std::move(label);
    s.spot = std::move(spot);
    return s;
}

void ProgressModel::need_condition(lk::ContentCheck& check, Step& s, const std::string& text,
                                   const lk::SourceSpot& spot, const std::string& what) {
    for (auto& f : condition_facts(check, text, spot, what))
        s.needs.push_back(f);
}

// Drops the returned facts: the call is made for the slips it reports and the references it
// records.
void ProgressModel::refer_condition(lk::ContentCheck& check, const std::string& text,
                                    const lk::SourceSpot& spot, const std::string& what) {
    condition_facts(check, text, spot, what);
}

// Turns each token of the condition into one fact and records it as a reference too, so a later
// pass can ask whether something gives it. Slips are reported first, and the tokens that did parse
// are still used. A token repeated in the text is repeated in the result.
std::vector<Fact> ProgressModel::condition_facts(lk::ContentCheck& check, const std::string& text,
                                                 const lk::SourceSpot& spot, const std::string& what) {
    Parsed p = parse_condition(text);
    report_slips(check, spot, "condition string", text, p);
    // Indexed by the token's word, so this order must match the order of the parser's word values.
    static const FactKind kinds[] = {FactKind::obj, FactKind::seen, FactKind::code, FactKind::door};
    std::vector<Fact> out;
    for (auto& t : p.tokens) {
        Fact f = Fact::of(kinds[static_cast<int>(t.word)], t.number);
        out.push_back(f);
        refer(f, spot, what);
    }
    return out;
}

// A node that is inactive in the scene still counts as shown when the game was recorded as showing
// it by itself.
bool ProgressModel::starts_shown(const lk::Node& n) const {
    return n.active_self() || shown_by_game_.count(&n) > 0;
}

// Walks from the node up towards the root, collecting a shown fact for each hidden node, and stops
// at the first room or view. For a hidden "box" inside "zoom4" in the zoom container the result is
// the box's shown fact and then view 4. The place's own hidden state is not added, because the bg,
// view or inner fact stands for it. The root is left out, since the loop ends at a node without a
// parent.
std::vector<Fact> ProgressModel::place_needs(const lk::Node& at) const {
    std::vector<Fact> out;
    for (const lk::Node* n = &at; n && n->parent(); n = n->parent()) {
        const lk::Node* parent = n->parent();
        // A parent without a parent is the root, so a "Bg" name counts as a background only
        // directly below it.
        if (!parent->parent()) {
            if (auto bg = number_after(n->name(), "Bg")) {
                out.push_back(Fact::of(FactKind::bg, *bg));
                return out;
            }
        }
        // With no zoom container set this never matches, and views are then treated as ordinary
        // nodes.
        if (parent == zoom_container_) {
            if (auto z = number_after(n->name(), "zoom")) {
                out.push_back(Fact::of(FactKind::view, *z));
                return out;
            }
            if (auto k = number_after(n->name(), "inner")) {
                out.push_back(Fact::of(FactKind::inner, *k));
                return out;
            }
        }
        if (!starts_shown(*n)) out.push_back(Fact::shown_node(*n));
    }
    return out;
}

// Facts are only ever added, so a step that has fired stays valid and the order of the steps
// cannot change the result. The fired flags share their index with steps().
ProgressModel::Reach ProgressModel::reach() const {
    Reach r;
    r.fired.assign(steps_.size(), false);
    // A new game shows background 1.
    r.facts.insert(Fact::of(FactKind::bg, 1));
    // The place needs depend on the scene alone, not on the facts gathered, so they are worked out
    // once before the passes begin.
    std::vector<std::vector<Fact>> needs(steps_.size());
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        needs[i] = steps_[i].needs;
        if (steps_[i].at)
            for (auto& f : place_needs(*steps_[i].at))
                needs[i].push_back(f);
    }
    // Every repeated pass follows one that fired at least one step, so the loop ends after at most
    // one pass more than there are steps. If step 0 needs item 7 and step 1 gives it, pass one
    // fires step 1, pass two fires step 0 and pass three finds nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            if (r.fired[i]) continue;
            bool ok = true;
            for (auto& f : needs[i])
                if (!r.facts.count(f)) ok = false;
            // An empty needs_any sets no demand. Without this test a step with no alternatives
            // could never fire.
            if (ok && !steps_[i].needs_any.empty()) {
                bool any = false;
                for (auto& f : steps_[i].needs_any)
                    if (r.facts.count(f)) any = true;
                ok = any;
            }
            if (!ok) continue;
            r.fired[i] = true;
            changed = true;
            for (auto& f : steps_[i].gives)
                r.facts.insert(f);
        }
    }
    return r;
}

// Looks at what steps give without asking whether they can fire. A fact may therefore be in this
// set and still be missing from reach().
std::set<Fact> ProgressModel::given() const {
    std::set<Fact> out{Fact::of(FactKind::bg, 1)};
    for (auto& s : steps_)
        for (auto& f : s.gives)
            out.insert(f);
    return out;
}

ProgressModel& progress_model(lk::ContentCheck& check) {
    return check.shared<ProgressModel>();
}

void report_slips(lk::ContentCheck& check, const lk::SourceSpot& spot, const std::string& what,
                  const std::string& text, const Parsed& parsed) {
    for (auto& e : parsed.errors)
        check.error_at(spot, what + " \"" + text + "\": " + e);
}

// Null entries are skipped, and a node already active in the scene gives no fact.
void gives_shown(Step& s, const std::vector<const lk::Node*>& nodes) {
    for (const lk::Node* n : nodes)
        if (n && !n->active_self()) s.gives.push_back(Fact::shown_node(*n));
}

namespace {

// Quotes and backslashes are escaped for DOT. A line break must be handled before them, because it
// turns into a backslash and an n that DOT reads as a break within the label.
std::string dot_quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* step_colour(const std::string& kind) {
    static const std::map<std::string, const char*> colours = {
        {"item", "#ffe9a8"},       {"target", "#c9e7ff"}, {"board", "#a9d4f5"},
        {"door", "#d7f0c2"},       {"view", "#e8d9ff"},   {"puzzle", "#f7c9e4"},
        {"background", "#eeeeee"}, {"arrow", "#eeeeee"},  {"container", "#ffd9b3"},
    };
    auto it = colours.find(kind);
    return it == colours.end() ? "#ffffff" : it->second;
}

}  // namespace

// Writes the steps first, grouped by place, and then the facts and arrows. A step is named by its
// index in steps(), which ties the two parts together.
std::string progress_dot(const ProgressModel& model, const std::string& title) {
    ProgressModel::Reach r = model.reach();
    std::string out = "digraph progress {\n";
    out += "  label=" + dot_quoted(title) + ";\n  labelloc=t;\n  rankdir=LR;\n";
    out += "  node [fontname=\"Helvetica\", fontsize=10];\n  edge [color=\"#777777\"];\n";
    out += "  new_game [label=\"new game\", shape=doublecircle, style=filled, fillcolor=\"#bbeebb\"];\n";
    std::set<Fact> facts;
    // Declares a fact's node on first use and returns its quoted name. The declaration is appended
    // while the caller's arrow text is still being built, so it lands on a line of its own before
    // that arrow.
    auto fact_node = [&](const Fact& f) {
        if (facts.insert(f).second)
            out += "  " + dot_quoted(f.id()) + " [label=" + dot_quoted(f.text()) + ", shape=ellipse" +
                   (r.facts.count(f) ? "" : ", color=red, fontcolor=red") + "];\n";
        return dot_quoted(f.id());
    };
    out += "  new_game -> " + fact_node(Fact::of(FactKind::bg, 1)) + ";\n";
    // Steps are drawn inside the room or view they happen in, so a room reads as one block.
    std::vector<std::vector<Fact>> needs(model.steps().size());
    std::map<std::string, std::vector<std::size_t>> by_place;
    std::map<std::string, std::string> place_label;
    for (std::size_t i = 0; i < model.steps().size(); ++i) {
        const Step& s = model.steps()[i];
        needs[i] = s.needs;
        if (s.at)
            for (auto& f : model.place_needs(*s.at))
                needs[i].push_back(f);
        std::string key;
        // The first place fact decides the block. The step's own needs come before those of its
        // node, so a step that names view 4 itself is drawn there even if its node lies in a
        // background. A step with no place fact gets the empty key and is drawn outside the
        // blocks.
        for (auto& f : needs[i])
            if (f.kind == FactKind::bg || f.kind == FactKind::view || f.kind == FactKind::inner) {
                key = f.id();
                place_label[key] = f.noun();
                break;
            }
        by_place[key].push_back(i);
    }
    for (auto& [key, steps] : by_place) {
        std::string indent = key.empty() ? "  " : "    ";
        if (!key.empty())
            out += "  subgraph " + dot_quoted("cluster_" + key) +
                   " {\n    label=" + dot_quoted(place_label[key]) +
                   ";\n    style=rounded;\n    color=\"#bbbbbb\";\n";
        for (std::size_t i : steps) {
            const Step& s = model.steps()[i];
            std::string label = s.label;
            if (s.progress) label += "\n+" + std::to_string(s.progress) + " progress";
            if (s.ends_game) label += "\nends the game";
            out += indent + dot_quoted("step" + std::to_string(i)) + " [label=" + dot_quoted(label) +
                   ", shape=box, style=\"rounded,filled\", fillcolor=\"" +
                   (r.fired[i] ? step_colour(s.kind) : std::string("#ff9999")) + "\"" +
                   (s.ends_game ? ", peripheries=2" : "") + "];\n";
        }
        if (!key.empty()) out += "  }\n";
    }
    // Arrows wait until all the blocks are closed: a fact node first declared inside a block would
    // be drawn as part of that room.
    for (std::size_t i = 0; i < model.steps().size(); ++i) {
        const Step& s = model.steps()[i];
        std::string id = dot_quoted("step" + std::to_string(i));
        std::set<std::string> edges;  // a fact named twice by one step is one arrow
        auto edge = [&](const std::string& e) {
            if (edges.insert(e).second) out += "  " + e + ";\n";
        };
        for (auto& f : needs[i])
            edge(fact_node(f) + " -> " + id);
        for (auto& f : s.needs_any)
            edge(fact_node(f) + " -> " + id + " [style=dashed, label=\"or\"]");
        for (auto& f : s.gives)
            edge(id + " -> " + fact_node(f));
    }
    out += "}\n";
    return out;
}

}  // namespace content
