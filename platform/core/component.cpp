/*
 * Puts a component's requests to the world behind a check that there is one: enabling, delayed
 * calls and tasks are passed on with the component as their owner. node_ stays null until
 * Node::attach sets it, so has_world tests both pointers, and world() may be called only when it
 * holds.
 */
#include "platform/core/component.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace lk {

Component::~Component() = default;

World& Component::world() const {
    return *node_->world();
}
bool Component::has_world() const {
    return node_ && node_->world();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Off a live, active node the flag alone changes; attach reads it before it enables a
    // component.
    if (!has_world() || !node_->active_in_hierarchy()) return;
    if (on)
        world().component_enabled(*this);
    else
        world().component_disabled(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && node_ && node_->active_in_hierarchy();
}

std::string_view Component::type_name() const {
    const TypeInfo* t = Registry::instance().find_for(*this);
    return t ? std::string_view(t->name) : std::string_view();
}

void Component::invoke(std::string_view operation, float delay) {
    if (!has_world()) {
        // A template outside the scene has no clock to wait on.
        log::warning("invoke " + std::string(operation) + ": the component is not in a live scene");
        return;
    }
    world().call_later(*this, std::string(operation), delay);
}

void Component::start_task(Task task) {
    if (!is_active_and_enabled()) return;  // a hidden node runs no tasks
    world().add_task(*this, std::move(task));
}

void Component::stop_tasks() {
    if (has_world()) world().stop_tasks(*this);
}

}  // namespace lk
