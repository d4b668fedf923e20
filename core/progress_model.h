#pragma once
// What a scene lets a player do, as steps that need facts and give facts: taking item 7 needs its node
// to be reachable and gives "item 7 held"; a board accepting it needs that and gives hit 7, and so on.
// Component rules fill it during `latchkey check`; passes then find what nothing gives, run the game
// forward from a new game to find what can never be reached, count the progress steps and draw the
// graph.
//
// A component of a higher layer adds its own steps in its content rule:
//   auto& model = content::progress_model(check);
//   content::Step s = model.step("puzzle", "number lock in view 4", check.spot(lock));
//   s.at = &lock.node();                      // the node must be reachable (its view open, shown)
//   s.needs.push_back(content::Fact::of(content::FactKind::seen, 4));
//   model.need_condition(s, lock.need_conditions, check.spot(lock, "need_conditions"));
//   s.gives.push_back(content::Fact::of(content::FactKind::code, 4));
//   s.progress = 1;
//   model.add(std::move(s));
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/scene_sources.h"

namespace lk {
class Node;
class ContentCheck;
}  // namespace lk

namespace content {

enum class FactKind {
    obj,    // item N has been taken
    seen,   // clue N has been seen
    code,   // the puzzle of view N is solved
    door,   // door N is open
    hit,    // hit N is done
    bg,     // background N can be shown
    view,   // zoom view N can be opened
    inner,  // inner view N can be opened
    shown,  // a node hidden in the scene has been shown
};

struct Fact {
    FactKind kind = FactKind::obj;
    int number = 0;
    const lk::Node* node = nullptr;  // shown only

    static Fact of(FactKind k, int n) { return {k, n, nullptr}; }
    static Fact shown_node(const lk::Node& n) { return {FactKind::shown, 0, &n}; }
    auto operator<=>(const Fact&) const = default;
    std::string text() const;  // "item 7 taken", "door 5 open", "\"Bg2/box\" shown"
    std::string noun() const;  // "item 7", "door 5", "view 4's puzzle"
    std::string id() const;    // "obj7", for graph node names
};

struct Step {
    std::string kind;   // item, door, target, board, view, puzzle, arrow, container, background, ...
    std::string label;  // shown in messages and the graph
    lk::SourceSpot spot;
    const lk::Node* at = nullptr;  // when set, the node must be reachable (its place shown, itself shown)
    std::vector<Fact> needs;       // all of them
    std::vector<Fact> needs_any;   // and, when not empty, one of them
    std::vector<Fact> gives;
    int progress = 0;  // progress steps it adds to progress_count
    bool ends_game = false;
};

// A fact named by content (a condition token, an item a target accepts): something must give it.
struct Reference {
    Fact fact;
    lk::SourceSpot spot;
    std::string what;  // "condition", "accepted item", ...
};

class ProgressModel {
public:
    Step step(std::string kind, std::string label, lk::SourceSpot spot) const;
    void add(Step s) { steps_.push_back(std::move(s)); }

    // Parses `text` as a condition string, reporting slips at `spot`; each token becomes a need of `s`
    // and a reference.
    void need_condition(lk::ContentCheck& check, Step& s, const std::string& text, const lk::SourceSpot& spot,
                        const std::string& what);
    // The same for a condition that gates no step (an end condition, a removal's condition).
    void refer_condition(lk::ContentCheck& check, const std::string& text, const lk::SourceSpot& spot,
                         const std::string& what);
    void refer(Fact f, lk::SourceSpot spot, std::string what) {
        refs_.push_back({f, std::move(spot), std::move(what)});
    }
    // A background that exists (arrows only name backgrounds; this says one is there).
    void background(int n) { backgrounds_.insert(n); }
    const std::set<int>& backgrounds() const { return backgrounds_; }
    // Nodes the game shows by itself (a door's closed look at start, an item's own entrance).
    void shown_by_game(const lk::Node& n) { shown_by_game_.insert(&n); }
    // Items named by removal lists: their use.
    void item_used(int n) { used_items_.insert(n); }

    // The node holding the zoom and inner views (from Global).
    void set_zoom_container(const lk::Node* n) { zoom_container_ = n; }
    const lk::Node* zoom_container() const { return zoom_container_; }

    const std::vector<Step>& steps() const { return steps_; }
    const std::vector<Reference>& references() const { return refs_; }
    const std::set<int>& used_items() const { return used_items_; }

    // What the node `at` of a step needs to be reachable: the place it lies in and every node between
    // that place and it that starts hidden.
    std::vector<Fact> place_needs(const lk::Node& at) const;
    bool starts_shown(const lk::Node& n) const;

    struct Reach {
        std::set<Fact> facts;
        std::vector<bool> fired;  // per step
    };
    // Runs the game forward from a new game: every step whose needs hold fires, until nothing changes.
    Reach reach() const;
    // Every fact some step gives.
    std::set<Fact> given() const;

private:
    std::vector<Fact> condition_facts(lk::ContentCheck& check, const std::string& text,
                                      const lk::SourceSpot& spot, const std::string& what);
    std::vector<Step> steps_;
    std::vector<Reference> refs_;
    std::set<const lk::Node*> shown_by_game_;
    std::set<int> used_items_;
    std::set<int> backgrounds_;
    const lk::Node* zoom_container_ = nullptr;
};

ProgressModel& progress_model(lk::ContentCheck& check);

struct Parsed;
// Each slip of `parsed` (read from `text`) as an error at the field; `what` names the kind of text
// ("condition string", "item list", "clue list").
void report_slips(lk::ContentCheck& check, const lk::SourceSpot& spot, const std::string& what,
                  const std::string& text, const Parsed& parsed);
// Gives "shown" for every node of `nodes` that starts hidden (a finished look, a show_arr).
void gives_shown(Step& s, const std::vector<const lk::Node*>& nodes);

// Graphviz DOT of the model: steps and the facts between them; unreachable steps are drawn red.
std::string progress_dot(const ProgressModel& model, const std::string& title);

}  // namespace content
