/*
 * Checks a scene as a whole and reports what would leave the player stuck or a sound missing.
 * Registration adds a rule that gives the progress model its zoom container, and four verify
 * checks. Three of them read that model: one compares named facts with what exists, one works out
 * which steps a new game can reach, and one adds up progress. The fourth compares sound names with
 * the AudioManager table. Except for the reference check, they return quietly when the root node
 * has no Global.
 */
#include "core/core_checks.h"

#include <algorithm>
#include <map>

#include "core/audio_manager.h"
#include "core/content_terms.h"
#include "core/global.h"
#include "core/progress_model.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/scene/content_check.h"

namespace content {

namespace {

const Global* scene_global(const lk::ContentCheck& check) {
    return check.root().get<Global>();
}

// Words the cause for each kind of fact, in terms of the node or list the author would have to
// add. A new FactKind needs its own case, or it falls through to the general sentence at the end.
std::string missing_reason(const Fact& f) {
    std::string n = std::to_string(f.number);
    switch (f.kind) {
        case FactKind::obj:
            return "the scene has no item " + n + " (a node \"obj" + n + "\" with Object_Collect)";
        case FactKind::seen:
            return "nothing sets clue " + n + " (a seen_true list, a saw_another_hint or an inner-view list)";
        case FactKind::code:
            return "no puzzle panel in view " + n + " solves it";
        case FactKind::door:
            return "the scene has no door " + n;
        case FactKind::hit:
            return "no target takes hit " + n;
        case FactKind::bg:
            return "the scene has no background \"Bg" + n + "\"";
        case FactKind::view:
            return "no zoom hotspot \"zoom" + n + "\" opens view " + n;
        case FactKind::inner:
            return "no container opens inner view " + n;
        case FactKind::shown:
            return "nothing shows it";
    }
    return "nothing gives it";
}

void check_references(lk::ContentCheck& check) {
    const ProgressModel& model = progress_model(check);
    std::set<Fact> given = model.given();
    // A background is looked up by its number in backgrounds(), every other fact in the given set.
    // This asks only whether the fact is there; whether the player can get to it is left to
    // check_reachable.
    for (auto& r : model.references())
        if (r.fact.kind == FactKind::bg ? !model.backgrounds().count(r.fact.number) : !given.count(r.fact))
            check.error_at(r.spot, r.what + " names " + r.fact.noun() + ", but " + missing_reason(r.fact));
}

std::string joined(const std::vector<Fact>& facts, const char* sep) {
    std::string out;
    for (auto& f : facts)
        out += (out.empty() ? "" : sep) + f.text();
    return out;
}

// Compares the steps with what reach() says a new game can fire, then reports three things: steps
// that never fire, reduced to their causes; a game without a reachable ending; and items that can
// be taken but are not used.
void check_reachable(lk::ContentCheck& check) {
    const Global* g = scene_global(check);
    if (!g) return;
    const ProgressModel& model = progress_model(check);
    ProgressModel::Reach r = model.reach();
    std::vector<std::string> endings;
    bool can_end = false;
    // What each unreached step lacks, and which steps give each fact.
    std::size_t count = model.steps().size();
    std::vector<std::vector<Fact>> missing(count);
    std::map<Fact, std::vector<std::size_t>> givers;
    // Facts that no step gives get no entry here. The lookups below then create an empty list for
    // them, which is how they are recognised as ungiven.
    for (std::size_t i = 0; i < count; ++i)
        for (auto& f : model.steps()[i].gives)
            givers[f].push_back(i);
    for (std::size_t i = 0; i < count; ++i) {
        const Step& s = model.steps()[i];
        if (s.ends_game) {
            endings.push_back(s.label);
            can_end = can_end || r.fired[i];
        }
        if (r.fired[i]) continue;
        std::vector<Fact> needs = s.needs;
        // A step that sits in a place also needs whatever that place needs, so those facts join
        // its own before the missing ones are picked out.
        if (s.at)
            for (auto& f : model.place_needs(*s.at))
                needs.push_back(f);
        for (auto& f : needs)
            if (!r.facts.count(f)) missing[i].push_back(f);
    }
    // A step left out only because an earlier one is is not reported again: each report names a
    // cause. A step is explained when something it lacks has no giver, or only explained givers;
    // what stays unexplained waits on itself (a cycle) and is reported as well.
    std::vector<bool> explained(count, false), root(count, false);
    // Repeats until a pass changes nothing, which must happen because explained only turns from
    // false to true. Say A lacks a fact nobody gives, and B lacks one that only A gives: A is
    // explained as a root, B is explained through A, and only A is reported. If A and B wait on
    // each other, neither is ever explained and both are reported.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (r.fired[i] || explained[i]) continue;
            auto dead = [&](const Fact& f) {
                auto& by = givers[f];
                // all_of is true for an empty list, so a fact without givers is dead from the
                // first pass on. That seeds the whole search.
                return std::all_of(by.begin(), by.end(), [&](std::size_t k) { return explained[k]; });
            };
            auto ungiven = [&](const Fact& f) { return givers[f].empty(); };
            const auto& any = model.steps()[i].needs_any;
            bool any_missing = !any.empty() && std::none_of(any.begin(), any.end(), [&](const Fact& f) {
                return r.facts.count(f) > 0;
            });
            for (auto& f : missing[i])
                if (dead(f)) {
                    explained[i] = true;
                    // The loop goes on past dead facts that do have givers, looking for one that
                    // has none. A single such fact makes the step a root cause, whatever else it
                    // lacks.
                    root[i] = ungiven(f);
                    if (root[i]) break;
                }
            // One live alternative is enough for the step, so it counts as explained only when
            // every alternative is dead, and as a root only when none of them has a giver at all.
            if (!explained[i] && any_missing && std::all_of(any.begin(), any.end(), dead)) {
                explained[i] = true;
                root[i] = std::all_of(any.begin(), any.end(), ungiven);
            }
            if (explained[i]) changed = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Step& s = model.steps()[i];
        // Passes over steps that fired and steps that merely follow from another failure. Roots
        // and unexplained steps remain.
        if (r.fired[i] || (explained[i] && !root[i])) continue;
        // missing covers only the facts needed together. It is empty when the step is held up by
        // its alternatives alone, and the text then starts with "one of".
        std::string why = missing[i].empty() ? "" : "it needs " + joined(missing[i], " and ");
        bool any = s.needs_any.empty() || std::any_of(s.needs_any.begin(), s.needs_any.end(),
                                                      [&](const Fact& f) { return r.facts.count(f); });
        if (!any)
            why += std::string(why.empty() ? "it needs " : ", and ") + "one of " + joined(s.needs_any, ", ");
        if (!explained[i]) why += " (which waits on this step itself)";
        check.error_at(s.spot, s.label + " can never be reached from a new game: " + why);
    }
    // Having no ending at all is a different mistake from having one that cannot be reached, so
    // each gets its own message and never both.
    if (endings.empty())
        check.error(*g, "", "nothing ends the game: give the last target or zoom hotspot a char_scale");
    else if (!can_end)
        check.error(*g, "",
                    "the game cannot be finished from a new game: nothing that ends it can be reached");

    // An item that only fills the bar is a dead end for the player.
    std::set<int> used = model.used_items();
    for (auto& s : model.steps()) {
        for (auto& f : s.needs)
            if (f.kind == FactKind::obj) used.insert(f.number);
        for (auto& f : s.needs_any)
            if (f.kind == FactKind::obj) used.insert(f.number);
    }
    for (auto& ref : model.references())
        if (ref.fact.kind == FactKind::obj) used.insert(ref.fact.number);
    for (auto& s : model.steps())
        if (s.kind == "item")
            for (auto& f : s.gives)
                if (f.kind == FactKind::obj && !used.count(f.number))
                    check.error_at(s.spot,
                                   "item " + std::to_string(f.number) +
                                       " can be taken but nothing uses it: no target accepts it, no "
                                       "container opens with it and no condition or removal names it");
}

// Adds up the progress of all steps, reachable or not, and compares it with the number the scene
// states. The message breaks the sum down by kind, so three steps of kind "item" worth 1 each read
// "3 items".
void check_progress_count(lk::ContentCheck& check) {
    const Global* g = scene_global(check);
    if (!g) return;
    std::map<std::string, int> by_kind;
    int total = 0;
    for (auto& s : progress_model(check).steps())
        if (s.progress) {
            by_kind[s.kind] += s.progress;
            total += s.progress;
        }
    if (g->total_progress_count == total) return;
    std::string parts;
    for (auto& [kind, n] : by_kind)
        parts += (parts.empty() ? "" : ", ") + std::to_string(n) + " " + kind + (n == 1 ? "" : "s");
    check.error(*g, "total_progress_count",
                "total_progress_count is " + std::to_string(g->total_progress_count) +
                    " but the scene offers " + std::to_string(total) + " progress steps" +
                    (parts.empty() ? "" : " (" + parts + ")"));
}

// Collects tables depth first, a node's own components before its children, so the front of the
// list is the one nearest the start of the tree.
void find_sound_tables(const lk::Node& n, std::vector<const AudioManager*>& out) {
    for (auto& c : n.components())
        if (auto* am = dynamic_cast<const AudioManager*>(c.get())) out.push_back(am);
    for (auto& child : n.children())
        find_sound_tables(*child, out);
}

void check_sounds(lk::ContentCheck& check) {
    const Global* g = scene_global(check);
    if (!g) return;
    std::vector<const AudioManager*> tables;
    find_sound_tables(check.root(), tables);
    if (tables.empty()) {
        check.error(*g, "", "the scene has no AudioManager: no sound the game plays can be found");
        return;
    }
    // Only the first table found is checked; names in further tables do not count.
    const AudioManager& table = *tables.front();
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.sounds.size(); ++i) {
        const Sound& sound = table.sounds[i];
        names.insert(sound.name);
        // An entry without a clip passes this test, and its name still counts as present below.
        if (!sound.clip.empty() && !check.content_file_exists(sound.clip))
            check.error(table, "sounds/" + std::to_string(i) + "/clip",
                        "no file \"" + sound.clip + "\" in the content folder");
    }
    // Names are compared exactly, so "Clk_snd" and "clk_snd" each need their own entry.
    for (auto& played : played_sounds())
        if (!names.count(played))
            check.error(table, "sounds", "the game plays \"" + played + "\", which the sound table lacks");
}

}  // namespace

void register_core_checks() {
    lk::Registry::instance().add_content_rule<Global>(
        "zoom container", [](const Global& g, lk::ContentCheck& check) {
            progress_model(check).set_zoom_container(g.zoom_container.get());
        });
    lk::add_scene_check("named facts exist", lk::CheckPhase::verify, check_references);
    lk::add_scene_check("reachable from a new game", lk::CheckPhase::verify, check_reachable);
    lk::add_scene_check("progress count", lk::CheckPhase::verify, check_progress_count);
    lk::add_scene_check("sound table", lk::CheckPhase::verify, check_sounds);
}

}  // namespace content
