#pragma once
// Base of all behaviour. A component lives on one node; the world calls its hooks:
//   on_create  once, when its node is first active in a live world
//   on_enable  each time it becomes active and enabled (the first time before on_start)
//   on_start   once, before its first tick
//   on_tick    every frame while active and enabled
//   on_disable each time it stops being active and enabled (its tasks stop)
//   pointer and trigger hooks as the input router and the physics report them
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/math/vec.h"
#include "platform/time/task.h"

namespace lk {

class Node;
class World;
class BoxCollider;

struct PointerEvent {
    Vec2 window;  // window pixels
    Vec2 world;   // world units
    int button = 0;
    bool touch = false;  // a finger on a touch screen, not a mouse
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Node& node() const { return *node_; }
    World& world() const;
    bool has_world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Active in the hierarchy and enabled: the state in which it ticks and takes input.
    bool is_active_and_enabled() const;
    bool started() const { return started_; }

    // The registered class name ("" for unregistered classes).
    std::string_view type_name() const;

    // Calls the named operation of this component after `delay` seconds of game time, always on a later
    // frame. Never cancelled; dropped only if the component is destroyed first.
    void invoke(std::string_view operation, float delay);
    // Runs a resumable task owned by this component; it stops when the component is disabled or its
    // node is hidden.
    void start_task(Task task);
    void stop_tasks();

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_disable() {}
    // A class without a tick of its own leaves the frame's tick list the first time this runs.
    virtual void on_tick(float /*dt*/) { ticks_ = false; }
    virtual void on_destroy() {}
    virtual void on_pointer_down(const PointerEvent&) {}
    virtual void on_pointer_up(const PointerEvent&) {}
    // Up over the same collider that took the press.
    virtual void on_pointer_click(const PointerEvent&) {}
    virtual void on_pointer_drag(const PointerEvent&) {}
    virtual void on_pointer_enter(const PointerEvent&) {}
    virtual void on_pointer_exit(const PointerEvent&) {}
    virtual void on_trigger_enter(BoxCollider&) {}
    virtual void on_trigger_exit(BoxCollider&) {}

protected:
    // Set by classes that must hear when their node's world placement changes (colliders).
    bool hears_placement_ = false;

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool ticks_ = true;
    bool enabled_ = true;
    bool created_ = false;
    bool enable_called_ = false;  // on_enable ran and on_disable has not yet
    bool started_ = false;
    bool start_queued_ = false;
    std::uint64_t task_epoch_ = 0;  // counts stop_tasks calls, so a task stopped mid-step stays stopped
};

}  // namespace lk
