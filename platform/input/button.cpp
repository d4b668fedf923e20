/*
 * Runs a scene-defined list of actions when its node is clicked. A pointer click and the reflected
 * click operation both end in click(), which finds each target component by class name and calls
 * the operation through the registry. An action that cannot be carried out does not stop the ones
 * after it.
 */
#include "platform/input/button.h"

#include "platform/log/log.h"

namespace lk {

void Button::reflect(Reflector<Button>& r) {
    r.records("on_click", &Button::on_click, [](Reflector<ButtonAction>& e) {
        e.field("target", &ButtonAction::target);
        e.field("component", &ButtonAction::component);
        e.field("operation", &ButtonAction::operation);
        e.field("argument", &ButtonAction::argument);
    });
    r.field("interactable", &Button::interactable);
    r.op("click", &Button::click);
}

void Button::click() {
    if (!interactable) return;
    // Copy: an action may change this button's list (or destroy it).
    auto actions = on_click;
    for (auto& a : actions) {
        Node* n = a.target.get();
        // A null target is passed over silently; a missing component or a failed call is logged.
        if (!n) continue;
        Component* target = nullptr;
        // The first of that class, as scene references pick it.
        for (auto& c : n->components())
            if (c->type_name() == a.component) {
                target = c.get();
                break;
            }
        if (!target) {
            log::error("button " + node().name() + ": no " + a.component + " on " + n->name());
            continue;
        }
        std::string err;
        if (!Registry::instance().call(*target, a.operation, a.argument, &err))
            log::error("button " + node().name() + ": " + err);
    }
}

void Button::on_pointer_click(const PointerEvent&) {
    click();
}

}  // namespace lk
