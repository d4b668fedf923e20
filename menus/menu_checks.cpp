/*
 * Registers two content rules that report scene data the side menu could not act on. One follows
 * button actions to the node path they carry, the other looks up the paid buttons under
 * Left_menu_mc and their Property.
 */
#include "menus/menu_checks.h"

#include <string>

#include "core/global.h"
#include "items/property.h"
#include "platform/core/registry.h"
#include "platform/input/button.h"
#include "platform/scene/content_check.h"

namespace {
// These are the operations register_menus.cpp wraps with on_node; one added there belongs here
// too.
bool names_a_node(const std::string& op) {
    return op == "left_menu_fun" || op == "ui_popup_open" || op == "ui_popup_close";
}

void check_button(const lk::Button& b, lk::ContentCheck& check) {
    // The index goes into the reported path, so a bad second action shows as
    // "on_click/1/argument".
    for (std::size_t i = 0; i < b.on_click.size(); ++i) {
        const lk::ButtonAction& a = b.on_click[i];
        if (a.component != "Global" || !names_a_node(a.operation)) continue;
        if (a.argument.empty() || !check.root().find(a.argument))
            check.error(
                b, "on_click/" + std::to_string(i) + "/argument",
                a.operation + " needs the path of a node from the root; '" + a.argument + "' names none");
    }
}

void check_paid_helps(const Global& g, lk::ContentCheck& check) {
    if (!g.Left_menu_mc) return;
    for (const char* name : {"Book", "Video_Btn", "Area_Show"}) {
        lk::Node* button = g.Left_menu_mc->find_child(name);
        // A menu may leave a paid button out; only one that exists needs a price, and 0 passes.
        if (!button) continue;
        auto* price = button->get<Property>();
        if (!price)
            check.error(*button,
                        std::string("the paid button ") + name + " needs a Property whose val is its price");
        else if (price->val < 0)
            check.error(*price, "val", "a price cannot be negative");
    }
}
}  // namespace

void register_menu_checks() {
    auto& reg = lk::Registry::instance();
    reg.add_content_rule<lk::Button>("buttons that name a node", check_button);
    reg.add_content_rule<Global>("paid side-menu helps", check_paid_helps);
}
