/*
 * Holds the tree of nodes: each owns its children and components and keeps a cached world matrix
 * and an activity flag that depend on its parents. Moves mark a subtree dirty, and a matrix is
 * rebuilt when it is next read. Changes of activity or parent pass down through refresh_activity,
 * where the world is told and hooks may change the tree again, so a node's own flag is set before
 * the world hears of it.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/world.h"

namespace lk {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children first, so their components see a consistent parent while they go.
    children_.clear();
    components_.clear();
}

void Node::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    if (world_) refresh_activity(parent_ ? parent_->active_in_hierarchy_ : true);
}

void Node::refresh_activity(bool parent_active) {
    bool now = parent_active && active_self_ && world_ != nullptr;
    if (now == active_in_hierarchy_) {
        // Unchanged here, so unchanged below as well.
        return;
    }
    // Set before any hook runs, so a hook that calls set_active comes back here against the new
    // state. Nodes wake parent first and go quiet children first; turning off still needs world_,
    // so it must happen before the node is bound elsewhere.
    active_in_hierarchy_ = now;
    if (now) {
        world_->node_became_active(*this);
        // A hook may have hidden this node again; only go on while it stays active.
        for_each_child_snapshot([&](Node& c) {
            if (active_in_hierarchy_) c.refresh_activity(true);
        });
    } else {
        for_each_child_snapshot([&](Node& c) {
            if (!active_in_hierarchy_) c.refresh_activity(false);
        });
        world_->node_became_inactive(*this);
    }
}

void Node::for_each_child_snapshot(const std::function<void(Node&)>& fn) {
    if (children_.empty()) return;
    // Hooks may reorder, re-parent or add children meanwhile: visit the children there were, once each,
    // and only while they are still here.
    std::vector<Ref<Node>> kids;
    kids.reserve(children_.size());
    for (auto& c : children_)
        kids.emplace_back(c.get());
    for (auto& k : kids)
        if (Node* c = k.get(); c && c->parent_ == this) fn(*c);
}

void Node::bind_world(World* w) {
    world_ = w;
    for (auto& c : children_)
        c->bind_world(w);
}

// world_matrix cleans the ancestors before the node, so a dirty node has a dirty subtree and the
// walk can stop there. Two moves with no read between them raise the version once.
void Node::mark_dirty() {
    // Already dirty: whoever listens heard of it when it became so and looks at it once it is clean.
    if (dirty_) return;
    dirty_ = true;
    ++transform_version_;
    if (placement_listeners_ && world_) world_->placement_changed(*this);
    for (auto& c : children_)
        c->mark_dirty();
}

void Node::set_local_position(Vec3 p) {
    local_position_ = p;
    mark_dirty();
}
void Node::set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_dirty();
}
void Node::set_local_rotation(Vec3 e) {
    local_rotation_ = e;
    mark_dirty();
}

const Mat& Node::world_matrix() const {
    if (dirty_) {
        Mat local = Mat::trs(local_position_, local_rotation_, local_scale_);
        world_matrix_ = parent_ ? parent_->world_matrix() * local : local;
        dirty_ = false;
    }
    return world_matrix_;
}

void Node::set_position(Vec3 p) {
    set_local_position(parent_ ? parent_->world_matrix().inverse().apply(p) : p);
}

// Sums the angles up the chain axis by axis instead of reading the matrix: 30 under a parent at 15
// gives 45. set_rotation subtracts the same sum.
Vec3 Node::rotation() const {
    Vec3 r = local_rotation_;
    for (Node* p = parent_; p; p = p->parent_)
        r = r + p->local_rotation_;
    return r;
}

void Node::set_rotation(Vec3 e) {
    set_local_rotation(parent_ ? e - parent_->rotation() : e);
}

Node& Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return *n;
}

Node* Node::child(int i) const {
    if (i < 0 || i >= child_count()) return nullptr;
    return children_[static_cast<std::size_t>(i)].get();
}

Node* Node::find_child(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path gives this node. Among
// siblings with the same name the first is taken.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) {
            cur = cur->find_child(part);
            if (!cur) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// The root's own name is left out: Score in Hud under the root gives "Hud/Score", which find on
// the root accepts.
std::string Node::path() const {
    if (!parent_) return "";
    std::string up = parent_->path();
    return up.empty() ? name_ : up + "/" + name_;
}

bool Node::is_descendant_of(const Node& other) const {
    for (const Node* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Node& Node::add_child(std::string name) {
    return add_child(std::make_unique<Node>(std::move(name)));
}

Node& Node::add_child(std::unique_ptr<Node> child) {
    Node& c = *child;
    c.parent_ = this;
    c.mark_dirty();
    children_.push_back(std::move(child));
    if (world_) {
        world_->structure_changed();
        c.bind_world(world_);
        c.refresh_activity(active_in_hierarchy_);
    }
    return c;
}

// The caller now owns the subtree, and dropping the result destroys it. Null for a root, which no
// parent owns.
std::unique_ptr<Node> Node::detach_from_parent() {
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    if (world_) world_->structure_changed();
    return self;
}

void Node::set_parent(Node& new_parent, bool keep_world_position) {
    // is_descendant_of counts the node itself, so this refuses self-parenting as well as a cycle;
    // a root has no parent that could hand over its ownership.
    if (&new_parent == parent_ || new_parent.is_descendant_of(*this) || !parent_) return;
    // Taken before detaching, while the old parents still count towards them.
    Mat world = world_matrix();
    Vec3 world_rot = rotation();
    Vec3 world_scale = lossy_scale();
    auto self = detach_from_parent();
    parent_ = &new_parent;
    new_parent.children_.push_back(std::move(self));
    if (new_parent.world_) new_parent.world_->structure_changed();
    if (keep_world_position) {
        // World x 10 under an unrotated parent at 4 with scale 2 becomes local 3, and a world
        // scale of 6 becomes 3. A parent scale of 0 leaves the world scale undivided.
        Mat inv = new_parent.world_matrix().inverse();
        local_position_ = inv.apply(world.t);
        local_rotation_ = world_rot - new_parent.rotation();
        Vec3 ps = new_parent.lossy_scale();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        local_scale_ = {div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)};
    }
    mark_dirty();
    dirty_ = true;
    if (world_ != new_parent.world_) {
        // Leave the old world while it can still run the hide hooks, then join the new one.
        if (world_) refresh_activity(false);
        bind_world(new_parent.world_);
    }
    refresh_activity(new_parent.active_in_hierarchy_);
}

int Node::sibling_index() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::set_sibling_index(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int cur = sibling_index();
    auto self = std::move(sib[static_cast<std::size_t>(cur)]);
    sib.erase(sib.begin() + cur);
    // The index counts after removal: moving A to 2 in A B C D gives B C A D, and 99 is clamped to
    // the end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
    if (world_) world_->structure_changed();  // tree order is drawing and pointer order
}

Component& Node::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->node_ = this;
    if (c->hears_placement_) ++placement_listeners_;
    components_.push_back(std::move(c));
    if (world_) world_->structure_changed();
    if (world_ && active_in_hierarchy_) {
        world_->component_created(ref);
        // Creation may have disabled the component or hidden the node, so both are looked at
        // again.
        if (ref.enabled_ && ref.node_->active_in_hierarchy_) world_->component_enabled(ref);
    }
    return ref;
}

}  // namespace lk
