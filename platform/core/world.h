#pragma once
// The world owns the live scene tree and drives it: one call of frame(dt) per displayed frame.
// Frame order (as docs/runtime.md lists it): pending starts, input routing, starts of what the input
// enabled, ticks, scheduled calls, tasks, tweens, animation and particles, trigger detection,
// end-of-frame destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/settings.h"

namespace lk {

class Tweens;
class Physics;
class Input;
class Platform;
class Animator;

struct Time {
    float delta = 0;  // scaled seconds of this frame
    float unscaled_delta = 0;
    double now = 0;  // scaled seconds since the world began
    double unscaled_now = 0;
    float scale = 1;  // 0 freezes scheduled calls, tasks and tweens
    std::uint64_t frame = 0;
};

class Random {
public:
    void seed(std::uint32_t s) { engine_.seed(s); }
    // Integer in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    float range(float min, float max);

private:
    std::mt19937 engine_{12345};
};

class World {
public:
    // The platform must outlive the world.
    explicit World(Platform& platform, Settings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes `root` the live scene: every active node runs its creation and enable hooks, in tree order.
    Node& set_root(std::unique_ptr<Node> root);
    Node& root() { return *root_; }
    bool has_root() const { return root_ != nullptr; }

    void frame(float dt);

    // Copies a template subtree (components and their field values; references into the template are
    // pointed at the copies) and places it under `parent`.
    Node& instantiate(const Node& original, Node& parent);
    // Removal at the end of this frame, or after `delay` seconds of game time.
    void destroy(Node& node, float delay = 0);

    // Scheduled calls: `op` on `target` after `delay` game seconds, never earlier than the next frame.
    void call_later(Component& target, std::string operation, float delay);
    void call_later(const Object& owner, std::function<void()> fn, float delay);
    std::size_t pending_calls() const { return calls_.size(); }

    void add_task(Component& owner, Task task);
    void stop_tasks(Component& owner);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Platform& platform() { return platform_; }
    Random& random() { return random_; }
    Tweens& tweens() { return *tweens_; }
    Physics& physics() { return *physics_; }
    Input& input() { return *input_; }
    Animator& animator() { return *animator_; }

    // Every live component that is active and enabled, in tree order. The list is kept between frames
    // and made again only after something was shown, hidden, added, removed or reordered, so an idle
    // scene costs a check per component, not a walk of the tree.
    void for_each_active(const std::function<void(Component&)>& fn);
    // The active, enabled components of type T in tree order, kept the same way. Take a copy of the
    // pointer to iterate: hooks run meanwhile may make a new list. Check each entry with get() and
    // is_active_and_enabled() when hooks may have run.
    template <class T>
    std::shared_ptr<const std::vector<Ref<T>>> active_of();

    // Asks the program that owns the world to start the game again as a new process would: the scene
    // loaded afresh, the save file carrying the progress over. It happens between frames.
    void request_restart() { restart_requested_ = true; }
    bool restart_requested() const { return restart_requested_; }
    // Whether a restart was asked for since the last call.
    bool take_restart_request() { return std::exchange(restart_requested_, false); }

    // Bumped whenever what is active, or the tree and its order, may have changed.
    std::uint64_t structure_epoch() const { return structure_epoch_; }
    void structure_changed() { ++structure_epoch_; }

private:
    // Hook plumbing: only nodes and components tell the world what happened to them.
    friend class Node;
    friend class Component;
    void node_became_active(Node& n);
    void node_became_inactive(Node& n);
    void component_enabled(Component& c);
    void component_disabled(Component& c);
    void component_created(Component& c);
    void node_destroying(Node& n);
    void placement_changed(Node& n);

    void run_pending_starts();
    void run_calls();
    void run_tasks();
    void run_destroys();
    void destroy_hooks(Node& n, const Node& top);

    struct Call {
        std::weak_ptr<char> owner;
        Ref<Component> target;
        std::string operation;
        std::function<void()> fn;
        double due = 0;
        std::uint64_t not_before_frame = 0;
        std::uint64_t seq = 0;
    };
    struct OwnedTask {
        Ref<Component> owner;
        Task task;
        std::uint64_t added_frame = 0;
        std::uint64_t epoch = 0;  // the owner's task epoch when it began; a stop moves the owner on
    };
    struct PendingDestroy {
        Ref<Node> node;
        double due = 0;
    };

    Platform& platform_;
    Settings settings_;
    Time time_;
    Random random_;
    std::unique_ptr<Node> root_;
    std::vector<Call> calls_;
    std::uint64_t call_seq_ = 0;
    std::vector<OwnedTask> tasks_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Ref<Component>> start_queue_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Animator> animator_;

    std::uint64_t structure_epoch_ = 1;
    bool restart_requested_ = false;
    struct ActiveList {
        std::uint64_t epoch = 0;
        std::shared_ptr<const std::vector<Ref<Component>>> list;
    };
    ActiveList active_;
    // The active components that tick: those whose class has no tick leave it once they showed so.
    ActiveList tickers_;
    bool tickers_stale_ = true;
    void tick_all(float dt);
    const std::vector<Ref<Component>>& active_components();
    struct TypedListBase {
        virtual ~TypedListBase() = default;
        std::uint64_t epoch = 0;
    };
    template <class T>
    struct TypedList : TypedListBase {
        std::shared_ptr<const std::vector<Ref<T>>> items;
    };
    std::unordered_map<const void*, std::unique_ptr<TypedListBase>> typed_;
};

template <class T>
std::shared_ptr<const std::vector<Ref<T>>> World::active_of() {
    static const char key = 0;  // one per T
    auto& slot = typed_[&key];
    if (!slot) slot = std::make_unique<TypedList<T>>();
    auto& t = static_cast<TypedList<T>&>(*slot);
    if (t.epoch != structure_epoch_ || !t.items) {
        auto items = std::make_shared<std::vector<Ref<T>>>();
        for (auto& r : active_components())
            if (auto* c = dynamic_cast<T*>(r.get())) items->emplace_back(c);
        t.items = std::move(items);
        t.epoch = structure_epoch_;
    }
    return t.items;
}

}  // namespace lk
