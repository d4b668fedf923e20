/*
 * Publishes Global's menu operations by name and installs the link through which other layers call
 * the menus. Operations that act on a node go through an adapter: on_node stores the member
 * function, and call_on_node turns the text argument into a node before calling it. The rest are
 * registered directly.
 */
#include "menus/register_menus.h"

#include "core/global.h"
#include "menus/menu_checks.h"
#include "menus/solved_counter.h"
#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace {
// Scene buttons name the node an operation acts on by its path from the root.
using NodeOperation = void (Global::*)(lk::Node&);

void call_on_node(const lk::Operation& op, lk::Component& c, const std::string& path) {
    // The cast is unchecked; it holds because on_node operations are added only to Global's own
    // reflector.
    auto& g = static_cast<Global&>(c);
    // An empty path counts as no node, so it ends in the warning instead of a search.
    lk::Node* n = path.empty() ? nullptr : g.node().find(path);
    if (!n) {
        lk::log::warning(std::string(op.label) + ": no node '" + path + "'");
        return;
    }
    (g.*op.kept<NodeOperation>())(*n);
}

lk::Operation on_node(NodeOperation fn, const char* op) {
    return lk::Operation::of(fn, &call_on_node, op);
}
}  // namespace

void register_menus_components() {
    lk::on_class_state_reset("menus", [] { reset_menus_class_state(); });
    register_menu_checks();
    // menu_calls returns a function-local static, so the stored pointer stays valid until the
    // program ends.
    Global::menu_link = &menus::menu_calls();
    Global::reflect_more([](lk::Reflector<Global>& r) {
        r.op("left_menu_fun", on_node(&Global::left_menu_fun, "left_menu_fun"));
        r.op("ui_popup_open", on_node(&Global::ui_popup_open, "ui_popup_open"));
        r.op("ui_popup_close", on_node(&Global::ui_popup_close, "ui_popup_close"));
        r.op("exit_function", &Global::exit_function);
        r.op("link_open", &Global::link_open);
        r.op("coin_update", &Global::coin_update);
        r.op("low_coin_alert", &Global::low_coin_alert);
        r.op("skip_adfun", &Global::skip_adfun);
        r.op("skip_ad_alert_show", &Global::skip_ad_alert_show);
        r.op("RV_ad_calling", &Global::RV_ad_calling);
        // RV_ad_calling passes this name and purchase_btn_enable to Global::invoke as strings, so
        // a rename has to reach both files.
        r.op("RV_Popup_Close", &Global::RV_Popup_Close);
        r.op("purchase_btn_enable", &Global::purchase_btn_enable);
        r.op("purchase_checker", &Global::purchase_checker);
        r.op("game_progress_update", &Global::game_progress_update);
        r.op("slider_solved_fun", &Global::slider_solved_fun);
        r.op("walkthrough_fun", &Global::walkthrough_fun);
    });
}

void reset_menus_class_state() {
    Global::menu_link = &menus::menu_calls();
}
