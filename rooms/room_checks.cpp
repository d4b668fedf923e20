/*
 * Turns room content into steps of a progress model, each step listing the facts it needs and
 * gives, and reports content that does not fit together. One rule per component type reads numbers
 * from node names and text fields, reports the bad ones through the ContentCheck and, except for
 * the area marker, adds steps. check_views_have_openers works the other way round: it compares the
 * views under the zoom container with the facts those steps give, so it is registered for the
 * verify phase.
 */
#include "rooms/room_checks.h"

#include "core/content_terms.h"
#include "core/global.h"
#include "core/progress_model.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/scene/content_check.h"
#include "rooms/area_show.h"
#include "rooms/bg_enter.h"
#include "rooms/bgmove.h"
#include "rooms/container_zoom.h"
#include "rooms/zoom_touch.h"

namespace {

using content::Fact;
using content::FactKind;

// Null when the root carries no Global or its zoom_container is unset; callers test for that
// before they look up a view under it.
const lk::Node* zoom_container_of(const lk::ContentCheck& check) {
    const Global* g = check.root().get<Global>();
    return g ? g->zoom_container.get() : nullptr;
}

// The clue numbers of a list, as facts given; slips reported.
void gives_clues(lk::ContentCheck& check, content::Step& s, const lk::Component& c, const char* field,
                 const std::string& text) {
    content::Parsed p = content::parse_number_list(text);
    // A slip does not end the function: the numbers that the parse kept still count as given, so
    // one typo does not also hide those clues from the model.
    content::report_slips(check, check.spot(c, field), "clue list", text, p);
    for (int n : p.numbers)
        s.gives.push_back(Fact::of(FactKind::seen, n));
}

// Unset references are not filtered out: the result has one entry per reference, and whoever
// receives it has to accept null.
std::vector<const lk::Node*> nodes_of(const std::vector<lk::Ref<lk::Node>>& refs) {
    std::vector<const lk::Node*> out;
    for (auto& r : refs)
        out.push_back(r.get());
    return out;
}

// A node "Bg3" with left_bg_num 2 and right_bg_num 0 becomes the step "background 3", which needs
// background 3 and gives background 2 along with the clues of seen_true.
void check_background(const Bg_Enter& b, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node& n = b.node();
    auto bg = content::number_after(n.name(), "Bg");
    if (!bg || *bg > content::kMaxNumber || n.parent() != &check.root()) {
        // An empty reason means the name itself reads well, which leaves the wrong parent as the
        // thing to report.
        std::string why = content::unreadable_name(n.name(), "Bg");
        check.error(b, "",
                    why.empty() ? "a background \"" + n.name() + "\" must be a child of the root" : why);
        return;
    }
    // Its enable hook saves: shown before Global's start hook has read the save file, it would write
    // a new game over the player's progress.
    if (n.active_self())
        check.error(
            n, "background \"" + n.name() +
                   "\" starts shown: it saves before the save file is read, "
                   "overwriting the player's progress; set \"active\": false (the title page shows Bg1)");
    model.background(*bg);
    content::Step s = model.step("background", "background " + std::to_string(*bg), check.spot(b));
    s.needs.push_back(Fact::of(FactKind::bg, *bg));
    // 0 stands for no neighbour on that side, so it adds neither a fact nor a reference.
    for (auto [field, to] :
         {std::pair{"left_bg_num", b.left_bg_num}, std::pair{"right_bg_num", b.right_bg_num}})
        if (to != 0) {
            s.gives.push_back(Fact::of(FactKind::bg, to));
            model.refer(Fact::of(FactKind::bg, to), check.spot(b, field), field);
        }
    gives_clues(check, s, b, "seen_true", b.seen_true);
    model.add(std::move(s));
}

// An arrow "arw7" becomes a step that gives background 7. The step lists no needs; s.at tells the
// model which node has to be reached.
void check_arrow(const Bgmove& a, lk::ContentCheck& check) {
    const std::string& name = a.node().name();
    // The two screen-edge arrows follow the background shown.
    if (name == "left_arw" || name == "right_arw") return;
    auto to = content::number_after(name, "arw");
    if (!to || *to > content::kMaxNumber) {
        check.error(a, "",
                    content::unreadable_name(name, "arw") +
                        " (an arrow inside a room leads to the background of that number)");
        return;
    }
    auto& model = content::progress_model(check);
    content::Step s = model.step("arrow", "arrow " + a.node().path(), check.spot(a));
    s.at = &a.node();
    s.gives.push_back(Fact::of(FactKind::bg, *to));
    model.refer(Fact::of(FactKind::bg, *to), check.spot(a), "the arrow's name");
    model.add(std::move(s));
}

// Adds up to two steps. For "zoom12" the first gives view 12 and the clues of seen_true; the
// second needs code 12 and gives what the solved view reveals.
void check_hotspot(const Zoom_Touch& z, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node& n = z.node();
    auto view = content::number_after(n.name(), "zoom");
    if (!view || *view > content::kMaxNumber) {
        check.error(z, "", content::unreadable_name(n.name(), "zoom"));
        return;
    }
    std::string v = std::to_string(*view);
    const lk::Node* container = zoom_container_of(check);
    // Neither fault returns early: the steps below are still added, so one missing node does not
    // also take their facts away from the rest of the model.
    if (!container)
        check.error(z, "",
                    "hotspot \"" + n.name() + "\" opens view " + v + ", but Global has no zoom_container");
    else if (!container->find_child("zoom" + v))
        check.error(z, "",
                    "hotspot \"" + n.name() + "\" has no view: no node \"zoom" + v + "\" under \"" +
                        container->path() + "\"");
    model.refer_condition(check, z.zoom_end_conditions, check.spot(z, "zoom_end_conditions"),
                          "zoom_end_conditions");

    content::Step open = model.step("view", "open view " + v + " (" + n.path() + ")", check.spot(z));
    open.at = &n;
    open.gives.push_back(Fact::of(FactKind::view, *view));
    gives_clues(check, open, z, "seen_true", z.seen_true);
    model.add(std::move(open));

    // Zoom_Touch::on_start switches the panel on while the spot is unsolved, so the model is told
    // that the game itself shows it.
    if (const lk::Node* panel = n.find_child("panel")) model.shown_by_game(*panel);
    const lk::Node* object = n.find_child("object");
    // Solving needs a step when it reveals a node or ends the game. A nonzero char_scale marks the
    // last view, which must get its step even with nothing to show.
    if (z.show_arr.empty() && !object && z.char_scale == 0) return;
    content::Step solved = model.step("view", "view " + v + " solved (" + n.path() + ")", check.spot(z));
    solved.needs.push_back(Fact::of(FactKind::code, *view));
    // The object child and show_arr are the nodes that show_finished_look switches on; keep the
    // two places in step.
    content::gives_shown(solved, {object});
    content::gives_shown(solved, nodes_of(z.show_arr));
    solved.ends_game = z.char_scale != 0;
    model.add(std::move(solved));
}

// Adds no step: a marker gives nothing, and just the references inside its condition are passed to
// the model.
void check_area_marker(const Area_Show& a, lk::ContentCheck& check) {
    content::progress_model(check).refer_condition(check, a.zoom_view_end, check.spot(a, "zoom_view_end"),
                                                   "zoom_view_end");
}

// In each inner list the first number is the item that opens the view and the rest are clues seen
// there: inner2 = "7,12,13" gives inner view 2 and clues 12 and 13, and needs item 7.
void check_containers(const Container_Zoom& c, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node* container = zoom_container_of(check);
    for (int k = 1; k <= content::kMaxInner; ++k) {
        // Member pointers let k choose the field. The table must stay in order and hold at least
        // kMaxInner entries, because texts[k - 1] is read for every k up to that limit.
        static const std::string Container_Zoom::*texts[] = {
            &Container_Zoom::inner1, &Container_Zoom::inner2, &Container_Zoom::inner3,
            &Container_Zoom::inner4, &Container_Zoom::inner5, &Container_Zoom::inner6,
            &Container_Zoom::inner7, &Container_Zoom::inner8, &Container_Zoom::inner9,
            &Container_Zoom::inner10};
        const std::string& text = c.*texts[k - 1];
        if (text.empty()) continue;
        std::string field = "inner" + std::to_string(k);
        content::Parsed p = content::parse_number_list(text);
        content::report_slips(check, check.spot(c, field), "container list", text, p);
        // Stricter than a clue list: position matters here, and if a bad first piece were dropped,
        // a clue number could be taken for the item.
        if (!p.ok() || p.numbers.empty()) continue;
        int item = p.numbers.front();
        if (item == 0) {
            check.error(c, field, "the first number of a container list is its item, and 0 is not an item");
            continue;
        }
        // Reported without a continue, so the step is still added and the item still counts as
        // used.
        if (container && !container->find_child(field))
            check.error(c, field,
                        "container " + std::to_string(k) + " has no inner view: no node \"" + field +
                            "\" under \"" + container->path() + "\"");
        content::Step s = model.step(
            "container", "open inner view " + std::to_string(k) + " with item " + std::to_string(item),
            check.spot(c, field));
        s.needs.push_back(Fact::of(FactKind::obj, item));
        model.refer(Fact::of(FactKind::obj, item), check.spot(c, field), field);
        s.gives.push_back(Fact::of(FactKind::inner, k));
        for (std::size_t i = 1; i < p.numbers.size(); ++i)
            s.gives.push_back(Fact::of(FactKind::seen, p.numbers[i]));
        model.item_used(item);
        model.add(std::move(s));
    }
    // The index is the view number, so Zoom_Book[4] is the condition for view 4.
    for (std::size_t z = 0; z < c.Zoom_Book.size(); ++z) {
        std::string field = "Zoom_Book/" + std::to_string(z);
        const std::string& cond = c.Zoom_Book[z];
        // kMaxBookNumber itself is a valid index. Surplus entries are reported just when they hold
        // a condition; empty ones pass.
        if (z > static_cast<std::size_t>(content::kMaxBookNumber) && !cond.empty()) {
            check.error(c, field,
                        "the clue book holds views 0.." + std::to_string(content::kMaxBookNumber) + ", not " +
                            std::to_string(z));
            continue;
        }
        model.refer_condition(check, cond, check.spot(c, field), "Zoom_Book");
    }
}

// Every numbered view and inner view under the zoom container is opened by something.
void check_views_have_openers(lk::ContentCheck& check) {
    const lk::Node* container = zoom_container_of(check);
    if (!container) return;
    // Holds what the steps added so far give, so the component rules must have run first;
    // otherwise views that do have a hotspot would be reported.
    std::set<Fact> given = content::progress_model(check).given();
    for (auto& child : container->children()) {
        const std::string& name = child->name();
        // A child whose name gives a number for neither prefix, such as the backdrop "bg", is
        // passed over.
        if (auto z = content::number_after(name, "zoom")) {
            if (*z > content::kMaxNumber)
                check.error(*child, content::unreadable_name(name, "zoom"));
            else if (!given.count(Fact::of(FactKind::view, *z)))
                check.error(*child, "view " + std::to_string(*z) + " has no hotspot: no node \"" + name +
                                        "\" with Zoom_Touch in a room opens it");
        } else if (auto k = content::number_after(name, "inner")) {
            // 0 is refused as well, since check_containers counts its fields from inner1 and
            // nothing could open an "inner0".
            if (*k < 1 || *k > content::kMaxInner)
                check.error(*child, "inner views are numbered 1.." + std::to_string(content::kMaxInner) +
                                        ", not " + std::to_string(*k));
            else if (!given.count(Fact::of(FactKind::inner, *k)))
                check.error(*child, "inner view " + std::to_string(*k) +
                                        " has no container: Container_Zoom's inner" + std::to_string(*k) +
                                        " is empty");
        }
    }
}

}  // namespace

void register_room_checks() {
    auto& reg = lk::Registry::instance();
    reg.add_content_rule<Bg_Enter>("background", check_background);
    reg.add_content_rule<Bgmove>("arrow", check_arrow);
    reg.add_content_rule<Zoom_Touch>("hotspot", check_hotspot);
    reg.add_content_rule<Area_Show>("area marker", check_area_marker);
    reg.add_content_rule<Container_Zoom>("containers", check_containers);
    lk::add_scene_check("views have openers", lk::CheckPhase::verify, check_views_have_openers);
}
