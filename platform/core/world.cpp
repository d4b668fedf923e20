/*
 * Drives the live scene: frame() advances the clock once and then runs each stage in a fixed
 * order, ending with removals. Hooks run inside most stages and may show, hide, add or remove
 * nodes, so the loops walk copies or indexes and check entries again before using them. Structure
 * changes raise structure_epoch_, and the cached component lists are rebuilt when their stored
 * epoch differs. Calls, starts, tasks and destroys are queued here and drained by their own stage.
 * Copying a template is separate: the tree is cloned first, then the fields are filled.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/tween/tweens.h"

namespace lk {

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // The distribution includes both ends, hence the minus one: range(0, 3) yields 0, 1 or 2. An
    // empty range returned above without drawing, so it does not advance the engine's sequence.
    std::uniform_int_distribution<int> d(min, max_exclusive - 1);
    return d(engine_);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(engine_);
}

World::World(Platform& platform, Settings settings)
    : platform_(platform),
      settings_(std::move(settings)),
      tweens_(std::make_unique<Tweens>(*this)),
      physics_(std::make_unique<Physics>(*this)),
      input_(std::make_unique<Input>(*this)),
      animator_(std::make_unique<Animator>(*this)) {}

World::~World() {
    // Tasks and calls refer to components; drop them before the tree goes.
    tasks_.clear();
    calls_.clear();
    tweens_->clear();
    // Members are destroyed in reverse order of declaration, which would free tweens, physics,
    // input and animator before the tree. Dropping the root here keeps them alive while nodes and
    // components are torn down.
    root_.reset();
}

// `root` must not be null. It is stored and bound to the world before its activity is refreshed,
// so hooks run by the refresh already see the new tree through root().
Node& World::set_root(std::unique_ptr<Node> root) {
    structure_changed();
    root_ = std::move(root);
    root_->parent_ = nullptr;
    root_->bind_world(this);
    root_->refresh_activity(true);
    return *root_;
}

void World::frame(float dt) {
    // A clock that went backwards or a broken reading must not poison game time.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    time_.frame++;
    time_.unscaled_delta = dt;
    // Scaled and real time part here: with scale 0.5 and dt 0.02, `now` gains 0.01 and
    // `unscaled_now` gains 0.02. Due times of calls and destroys are measured on `now`.
    time_.delta = dt * time_.scale;
    time_.now += time_.delta;
    time_.unscaled_now += dt;

    // The order docs/runtime.md lists; a component the input enabled starts before the ticks.
    run_pending_starts();
    input_->begin_frame();
    run_pending_starts();
    tick_all(time_.delta);
    run_calls();
    run_tasks();
    tweens_->advance(time_.delta);
    animator_->advance(time_.delta);
    physics_->step();
    run_destroys();
}

// Returns the cached list while the epoch matches. The reference is good only until the next
// rebuild, so callers that run hooks hold a copy of the shared pointer instead. The stored epoch
// starts at 0 and the world's at 1, so the first call builds.
const std::vector<Ref<Component>>& World::active_components() {
    if (active_.list && active_.epoch == structure_epoch_) return *active_.list;
    auto list = std::make_shared<std::vector<Ref<Component>>>();
    if (root_) {
        std::vector<const Node*> stack{root_.get()};
        // Depth-first, children in order: explicit stack pushed in reverse.
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            // Skipping a hidden node also skips everything below it, since its children are never
            // pushed.
            if (!n->active_in_hierarchy()) continue;
            for (auto& c : n->components())
                if (c->enabled()) list->emplace_back(c.get());
            // With children A and B, B is pushed first, so A is popped next and its whole subtree
            // is listed before B.
            for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    active_.list = std::move(list);
    active_.epoch = structure_epoch_;
    return *active_.list;
}

// Narrows the active list to components whose ticks_ flag is set and caches that too. It is
// rebuilt when the active list changed or when a component dropped its flag during an earlier
// walk.
void World::tick_all(float dt) {
    const auto& active = active_components();
    if (tickers_stale_ || tickers_.epoch != active_.epoch || !tickers_.list) {
        auto list = std::make_shared<std::vector<Ref<Component>>>();
        for (auto& r : active)
            if (Component* c = r.get(); c && c->ticks_) list->emplace_back(c);
        tickers_.list = std::move(list);
        tickers_.epoch = active_.epoch;
        tickers_stale_ = false;
    }
    // Hooks may change the tree meanwhile: walk the list as it was, checking each entry.
    auto list = tickers_.list;
    for (auto& r : *list) {
        Component* c = r.get();
        // Earlier ticks in this walk may have destroyed or hidden this entry. A component that has
        // not had on_start is passed over until it has.
        if (!c || !c->started_ || !c->ticks_ || !c->is_active_and_enabled()) continue;
        c->on_tick(dt);
        if (!c->ticks_) tickers_stale_ = true;
    }
}

void World::placement_changed(Node& n) {
    physics_->node_moved(n);
}

void World::for_each_active(const std::function<void(Component&)>& fn) {
    // Called only to bring active_.list up to date; the shared pointer copied below keeps that
    // list alive if a hook causes a rebuild.
    active_components();
    // Hooks may change the tree meanwhile: walk the list as it was, checking each entry.
    auto list = active_.list;
    for (auto& r : *list) {
        Component* c = r.get();
        if (c && c->is_active_and_enabled()) fn(*c);
    }
}

void World::node_became_active(Node& n) {
    structure_changed();
    // Hooks may attach components or hide the node, so size and activity are read again at each
    // step instead of using iterators.
    for (std::size_t i = 0; i < n.components_.size() && n.active_in_hierarchy_; ++i) {
        Component& c = *n.components_[i];
        if (!c.created_) component_created(c);
        // Activity is tested once more because on_create may just have hidden the node.
        if (c.enabled_ && n.active_in_hierarchy_) component_enabled(c);
    }
}

void World::node_became_inactive(Node& n) {
    structure_changed();
    // A hook may have shown this node again; only go on while it stays hidden.
    for (std::size_t i = 0; i < n.components_.size() && !n.active_in_hierarchy_; ++i)
        component_disabled(*n.components_[i]);
}

void World::component_created(Component& c) {
    if (c.created_) return;
    // Set before the hook, so that a hook leading back here cannot run on_create twice.
    c.created_ = true;
    c.on_create();
}

void World::component_enabled(Component& c) {
    structure_changed();
    // enable_called_ pairs the hooks: on_enable runs once until component_disabled clears the
    // flag, however often this is called.
    if (c.enable_called_) return;
    c.enable_called_ = true;
    c.on_enable();
    // One queue entry per component: enabling, disabling and enabling again before the start runs
    // on_enable twice but on_start once.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(&c);
    }
}

void World::component_disabled(Component& c) {
    structure_changed();
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    stop_tasks(c);
    c.on_disable();
}

void World::run_pending_starts() {
    // Starting one component may enable others; they land in the emptied queue and are started by
    // the next round of this loop, within the same call.
    while (!start_queue_.empty()) {
        auto batch = std::move(start_queue_);
        start_queue_.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_) continue;
            // Cleared before the activity check; otherwise a component hidden now could not be
            // queued by its next enable.
            c->start_queued_ = false;
            if (!c->is_active_and_enabled()) continue;  // queued again on its next enable
            c->started_ = true;
            c->on_start();
        }
    }
}

// Negative delays count as zero. A zero delay requested in frame 10 is due at once by the clock,
// yet not_before_frame holds it until frame 11; it runs then even if the time scale is 0.
void World::call_later(Component& target, std::string operation, float delay) {
    Call call;
    call.owner = target.token();
    call.target = &target;
    call.operation = std::move(operation);
    call.due = time_.now + std::max(0.0f, delay);
    call.not_before_frame = time_.frame + 1;
    call.seq = call_seq_++;
    calls_.push_back(std::move(call));
}

void World::call_later(const Object& owner, std::function<void()> fn, float delay) {
    Call call;
    call.owner = owner.token();
    call.fn = std::move(fn);
    call.due = time_.now + std::max(0.0f, delay);
    call.not_before_frame = time_.frame + 1;
    call.seq = call_seq_++;
    calls_.push_back(std::move(call));
}

void World::run_calls() {
    std::vector<Call> due;
    auto is_due = [&](const Call& c) {
        // The small tolerance lets a call run in the frame that reaches its time apart from
        // rounding, instead of one frame late.
        return c.due <= time_.now + 1e-9 && c.not_before_frame <= time_.frame;
    };
    // Due calls are moved out before any runs, so callbacks can schedule more without disturbing
    // this loop.
    for (auto& c : calls_)
        if (is_due(c)) due.push_back(std::move(c));
    // Moving leaves the due time and frame number intact, so is_due still picks out the emptied
    // entries. Calls whose owner is gone leave here too, even before their time.
    std::erase_if(calls_,
                  [&](const Call& c) { return c.owner.expired() || (!c.fn && !c.target) || is_due(c); });
    // Equal due times fall back to scheduling order through seq, as std::sort alone does not keep
    // it.
    std::sort(due.begin(), due.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& c : due) {
        // An earlier call of this batch may have destroyed the owner.
        if (c.owner.expired()) continue;
        if (c.fn) {
            c.fn();
            continue;
        }
        Component* target = c.target.get();
        if (!target) continue;
        std::string error;
        if (!Registry::instance().call(*target, c.operation, "", &error))
            log::error("scheduled call: " + error);
    }
}

void World::add_task(Component& owner, Task task) {
    // Read before begin(), which may stop the owner's tasks while this one is not yet in tasks_
    // for stop_tasks to find. If the epoch goes from 4 to 5 meanwhile, the task is dropped.
    std::uint64_t epoch = owner.task_epoch_;
    task.begin();
    // Finished, or its first step hid its own node (which stops its tasks, this one too).
    if (task.done() || owner.task_epoch_ != epoch) return;
    // Its first wait counts from the next frame.
    tasks_.push_back({Ref<Component>(&owner), std::move(task), time_.frame, epoch});
}

void World::stop_tasks(Component& owner) {
    ++owner.task_epoch_;
    // Entries are emptied rather than erased, because run_tasks may be in the middle of walking
    // them by index.
    for (auto& t : tasks_)
        if (t.owner.get() == &owner) t.task = Task();
}

void World::run_tasks() {
    // Resuming may add tasks; index loop over the tasks that existed at the start.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& t = tasks_[i];
        if (t.added_frame == time_.frame) continue;
        if (!t.owner || !t.owner->is_active_and_enabled()) {
            t.task = Task();
            continue;
        }
        if (t.epoch != t.owner->task_epoch_) {
            t.task = Task();
            continue;
        }
        // The task is moved out while it runs, so stop_tasks can empty its slot without destroying
        // it mid-step. After advance(), `t` may dangle because tasks_ can grow, hence the owner
        // copy and the fresh tasks_[i] below.
        Task local = std::move(t.task);
        Ref<Component> owner = t.owner;
        local.advance(time_.delta);
        // A step that hid its own node stopped its tasks, this one included: it must not come back.
        if (owner && owner->task_epoch_ == tasks_[i].epoch) tasks_[i].task = std::move(local);
    }
    std::erase_if(tasks_, [](const OwnedTask& t) { return t.task.done() || !t.owner; });
}

// Only queues the removal, so the node stays usable until run_destroys. With `now` at 10, a delay
// of 2 makes it due at 12 scaled seconds; only a request without delay marks the node pending at
// once.
void World::destroy(Node& node, float delay) {
    if (&node == root_.get()) {
        log::warning("the root node cannot be destroyed");
        return;
    }
    if (delay <= 0) node.destroy_pending_ = true;
    destroys_.push_back({Ref<Node>(&node), time_.now + std::max(0.0f, delay)});
}

void World::node_destroying(Node& n) {
    structure_changed();
    // First hide the dying tree (disable hooks, children first). A hook that moves a node out under a
    // live parent makes it active again there, so only what is still inside hears on_destroy.
    n.refresh_activity(false);
    destroy_hooks(n, n);
}

void World::destroy_hooks(Node& n, const Node& top) {
    n.for_each_child_snapshot([&](Node& c) { destroy_hooks(c, top); });
    for (std::size_t i = 0; i < n.components_.size() && n.is_descendant_of(top); ++i) {
        // Held as a Ref because the disable hook may delete the component; it is checked again
        // before on_destroy.
        Ref<Component> c(n.components_[i].get());
        component_disabled(*c);
        if (c) c->on_destroy();
    }
}

void World::run_destroys() {
    // Due nodes are collected first, so a hook calling destroy() can append to destroys_; such a
    // request waits for a later frame.
    std::vector<Ref<Node>> now;
    std::erase_if(destroys_, [&](const PendingDestroy& d) {
        if (!d.node) return true;
        if (d.due <= time_.now + 1e-9) {
            now.push_back(d.node);
            return true;
        }
        return false;
    });
    for (auto& r : now) {
        Node* n = r.get();
        // The node may have gone with an ancestor earlier in this batch, or been requested twice.
        if (!n || !n->parent_) continue;
        node_destroying(*n);
        if (Node* still = r.get()) {
            // After the hooks, so tweens they started on the dying tree go too.
            tweens_->kill_under(*still);
            auto owned = still->detach_from_parent();
            owned.reset();
        }
    }
}

namespace {

// First pass of a copy: builds nodes and components and records original-to-copy pairs. Fields
// wait for the second pass, since a reference may point to a node not cloned yet.
std::unique_ptr<Node> clone_tree(const Node& src, std::unordered_map<const Node*, Node*>& nodes,
                                 std::unordered_map<const Component*, Component*>& comps) {
    auto n = std::make_unique<Node>(src.name());
    n->tag = src.tag;
    n->set_active(src.active_self());
    n->set_local_position(src.local_position());
    n->set_local_rotation(src.local_rotation());
    n->set_local_scale(src.local_scale());
    nodes[&src] = n.get();
    for (auto& c : src.components()) {
        const TypeInfo* t = Registry::instance().find_for(*c);
        // A component left out is also absent from `comps`, so instantiate() can rely on finding
        // type information for each pair.
        if (!t) {
            log::warning("copy of " + src.name() + ": a component of an unregistered class was left out");
            continue;
        }
        auto copy = t->create();
        copy->set_enabled(c->enabled());
        Component* raw = copy.get();
        n->attach(std::move(copy));
        comps[c.get()] = raw;
    }
    for (auto& ch : src.children())
        n->add_child(clone_tree(*ch, nodes, comps));
    return n;
}

// References found in the maps are redirected to the copies; others, null included, stay as they
// are. A field pointing at a child of the template thus points at the copied child, while one
// pointing outside is shared.
void copy_fields(const std::vector<FieldInfo>& fields, const void* from, void* to,
                 const std::unordered_map<const Node*, Node*>& nodes,
                 const std::unordered_map<const Component*, Component*>& comps) {
    auto map_node = [&](Node* p) {
        auto it = nodes.find(p);
        return it == nodes.end() ? p : it->second;
    };
    auto map_comp = [&](Component* p) {
        auto it = comps.find(p);
        return it == comps.end() ? p : it->second;
    };
    for (auto& f : fields) {
        // The target is resized first so that each element exists, then elements are copied by
        // recursion, which redirects references nested inside records too.
        if (f.kind == FieldKind::Records) {
            std::size_t n = f.size(from);
            f.resize(to, n);
            for (std::size_t i = 0; i < n; ++i)
                copy_fields(f.element_fields, f.element_const(from, i), f.element(to, i), nodes, comps);
            continue;
        }
        FieldValue v = f.get(from);
        if (auto* p = std::get_if<Node*>(&v)) *p = map_node(*p);
        if (auto* p = std::get_if<Component*>(&v)) *p = map_comp(*p);
        if (auto* p = std::get_if<std::vector<Node*>>(&v))
            for (auto& e : *p)
                e = map_node(e);
        if (auto* p = std::get_if<std::vector<Component*>>(&v))
            for (auto& e : *p)
                e = map_comp(e);
        f.set(to, v);
    }
}

}  // namespace

Node& World::instantiate(const Node& original, Node& parent) {
    std::unordered_map<const Node*, Node*> nodes;
    std::unordered_map<const Component*, Component*> comps;
    auto copy = clone_tree(original, nodes, comps);
    for (auto& [from, to] : comps) {
        const TypeInfo* t = Registry::instance().find_for(*from);
        copy_fields(t->fields, t->self_const(from), t->self(to), nodes, comps);
    }
    // Joining the parent comes last, so any hook this sets off finds the fields already filled.
    return parent.add_child(std::move(copy));
}

}  // namespace lk
