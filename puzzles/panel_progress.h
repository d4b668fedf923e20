#pragma once
// A puzzle panel's place in the progress model of `latchkey check`: solving the panel in view Z needs
// the view open (and its need_conditions, for kinds that have them) and gives view Z solved, one
// progress step and its saw_another_hint clue.
#include <string>

#include "core/content_terms.h"
#include "core/progress_model.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/scene/content_check.h"

namespace puzzles {

// The view a panel sits in: the number of its ancestor "zoom" + Z under the zoom container.
inline std::optional<int> view_of(const lk::Node& panel, const lk::Node* zoom_container) {
    for (const lk::Node* n = &panel; n && n->parent(); n = n->parent())
        if (n->parent() == zoom_container) return content::number_after(n->name(), "zoom");
    return std::nullopt;
}

template <class Kind>
void add_progress_rule() {
    lk::Registry::instance().add_content_rule<Kind>("panel progress", [](const Kind& k,
                                                                         lk::ContentCheck& check) {
        auto& model = content::progress_model(check);
        // A scene without Global's zoom container is no game to make progress in.
        if (!model.zoom_container()) return;
        auto view = view_of(k.node(), model.zoom_container());
        if (!view) {
            check.error(k, "",
                        std::string(k.type_name()) + " " + k.node().path() +
                            ": a puzzle panel lies in a zoom view, under \"zoom\" followed by its number");
            return;
        }
        std::string z = std::to_string(*view);
        content::Step s = model.step(
            "puzzle", std::string("solve ") + std::string(k.type_name()) + " in view " + z, check.spot(k));
        s.at = &k.node();
        if constexpr (requires { k.need_conditions; })
            model.need_condition(check, s, k.need_conditions, check.spot(k, "need_conditions"),
                                 "need_conditions");
        s.gives.push_back(content::Fact::of(content::FactKind::code, *view));
        if (k.saw_another_hint != 0)
            s.gives.push_back(content::Fact::of(content::FactKind::seen, k.saw_another_hint));
        s.progress = 1;
        content::Parsed removed = content::parse_item_list(k.iobj_remove);
        content::report_slips(check, check.spot(k, "iobj_remove"), "item list", k.iobj_remove, removed);
        for (int item : removed.numbers) {
            model.item_used(item);
            model.refer(content::Fact::of(content::FactKind::obj, item), check.spot(k, "iobj_remove"),
                        "iobj_remove");
        }
        model.refer_condition(check, k.iobj_conditions, check.spot(k, "iobj_conditions"), "iobj_conditions");
        model.add(std::move(s));
    });
}

}  // namespace puzzles
