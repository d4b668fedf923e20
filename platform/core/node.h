#pragma once
// A node of the scene tree: name, tag, active flag, local transform, ordered children and components.
// Children and components are owned by their node; everything else refers to them through Ref<>.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace lk {

class World;

class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    std::string tag = "Untagged";

    // --- activity
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    // --- transform
    Vec3 local_position() const { return local_position_; }
    Vec3 local_scale() const { return local_scale_; }
    Vec3 local_rotation() const { return local_rotation_; }  // degrees, three angles
    // Moves on whenever this node's world placement may have changed (its own or a parent's).
    std::uint32_t transform_version() const { return transform_version_; }
    void set_local_position(Vec3 p);
    void set_local_scale(Vec3 s);
    void set_local_rotation(Vec3 euler_deg);

    const Mat& world_matrix() const;
    Mat world_to_local() const { return world_matrix().inverse(); }
    Vec3 position() const { return world_matrix().t; }
    void set_position(Vec3 world_pos);
    // Sum of the angles up the tree: exact for turns about z, which is all a 2D scene composes.
    Vec3 rotation() const;
    void set_rotation(Vec3 world_euler);
    Vec3 lossy_scale() const { return world_matrix().lossy_scale(); }

    // --- tree
    Node* parent() const { return parent_; }
    Node& root();
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const;
    Node* find_child(std::string_view name) const;
    // Path of names below this node, "a/b/c"; null when any step is missing.
    Node* find(std::string_view path) const;
    // Path from the tree's root to this node (the root itself gives "").
    std::string path() const;
    bool is_descendant_of(const Node& other) const;

    Node& add_child(std::string name);
    Node& add_child(std::unique_ptr<Node> child);
    // Moves this node under new_parent (null is not allowed: the root stays the root).
    void set_parent(Node& new_parent, bool keep_world_position = true);
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling() { set_sibling_index(1 << 30); }
    void set_as_first_sibling() { set_sibling_index(0); }

    // --- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children() const;  // this node first, then depth-first
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);

    // --- world
    World* world() const { return world_; }
    bool destroy_pending() const { return destroy_pending_; }

private:
    friend class World;
    void bind_world(World* w);
    void refresh_activity(bool parent_active);
    void mark_dirty();
    void for_each_child_snapshot(const std::function<void(Node&)>& fn);
    std::unique_ptr<Node> detach_from_parent();

    std::string name_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // true only once the node is live in a world
    bool destroy_pending_ = false;
    Vec3 local_position_{};
    Vec3 local_scale_{1, 1, 1};
    Vec3 local_rotation_{};
    mutable Mat world_matrix_{};
    mutable bool dirty_ = true;
    std::uint32_t transform_version_ = 0;
    std::uint16_t placement_listeners_ = 0;  // components that hear this node move
    Node* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Node::get_in_children() const {
    if (auto* t = get<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->get_in_children<T>()) return t;
    return nullptr;
}

}  // namespace lk
