#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

namespace lk {

namespace {

// Active colliders in tree order.
std::vector<BoxCollider*> live_colliders(World& w) {
    std::vector<BoxCollider*> out;
    if (!w.has_root()) return out;
    std::vector<Node*> stack{&w.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->active_in_hierarchy()) continue;
        for (auto& c : n->components())
            if (auto* b = dynamic_cast<BoxCollider*>(c.get()); b && b->enabled()) out.push_back(b);
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

// Separating-axis test of two convex quads.
bool quads_overlap(const Vec2 a[4], const Vec2 b[4]) {
    auto separated_on = [](const Vec2 p[4], const Vec2 q[4]) {
        for (int i = 0; i < 4; ++i) {
            Vec2 e = p[(i + 1) % 4] - p[i];
            Vec2 axis{-e.y, e.x};
            if (axis.x == 0 && axis.y == 0) continue;
            float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
            for (int k = 0; k < 4; ++k) {
                float dp = p[k].x * axis.x + p[k].y * axis.y;
                float dq = q[k].x * axis.x + q[k].y * axis.y;
                pmin = std::min(pmin, dp);
                pmax = std::max(pmax, dp);
                qmin = std::min(qmin, dq);
                qmax = std::max(qmax, dq);
            }
            if (pmax < qmin || qmax < pmin) return true;
        }
        return false;
    };
    return !separated_on(a, b) && !separated_on(b, a);
}

}  // namespace

std::vector<BoxCollider*> Physics::colliders_at(Vec2 p) const {
    auto all = live_colliders(world_);
    std::vector<std::pair<int, std::size_t>> hits;  // (order, tree index)
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->contains(p)) hits.push_back({sorting_order_of(all[i]->node()), i});
    std::stable_sort(hits.begin(), hits.end(), [](auto& x, auto& y) {
        return x.first != y.first ? x.first > y.first : x.second > y.second;
    });
    std::vector<BoxCollider*> out;
    for (auto& h : hits)
        out.push_back(all[h.second]);
    return out;
}

BoxCollider* Physics::collider_at(Vec2 p) const {
    auto v = colliders_at(p);
    return v.empty() ? nullptr : v.front();
}

void Physics::step() {
    auto all = live_colliders(world_);
    ++step_count_;
    // Which colliders moved since the last step (new ones count as moved only once they do).
    std::vector<std::array<Vec2, 4>> corners(all.size());
    std::vector<bool> moved(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        BoxCollider& c = *all[i];
        c.world_corners(corners[i].data());
        if (c.seen_) {
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(c.last_corners_[k].x - corners[i][k].x) > 1e-6f ||
                    std::abs(c.last_corners_[k].y - corners[i][k].y) > 1e-6f)
                    moved[i] = true;
        }
        c.last_corners_ = corners[i];
        c.seen_ = true;
        c.step_ = step_count_;
        c.index_ = i;
    }

    // A collider hidden for a step counts as new when it comes back.
    auto index_of = [&](BoxCollider* c) -> int {
        if (!c || c->step_ != step_count_) return -1;
        return static_cast<int>(c->index_);
    };
    auto notify = [](BoxCollider& a, BoxCollider& b, bool enter) {
        Ref<BoxCollider> ra(&a), rb(&b);
        auto tell = [enter](Ref<BoxCollider>& self, Ref<BoxCollider>& other) {
            if (!self || !other) return;
            std::vector<Ref<Component>> comps;
            for (auto& c : self->node().components())
                comps.emplace_back(c.get());
            for (auto& c : comps) {
                // A hidden side hears nothing; the side still shown hears the exit.
                if (!c || !other || !c->is_active_and_enabled()) continue;
                if (enter)
                    c->on_trigger_enter(*other);
                else
                    c->on_trigger_exit(*other);
            }
        };
        tell(ra, rb);
        tell(rb, ra);
    };

    // Exits: pairs that stopped overlapping, or whose side is gone.
    std::vector<Pair> still;
    std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> exits;
    for (auto& pr : touching_) {
        int ia = index_of(pr.a.get()), ib = index_of(pr.b.get());
        if (ia < 0 || ib < 0) {
            exits.push_back({pr.a, pr.b});
            continue;
        }
        if ((moved[static_cast<std::size_t>(ia)] || moved[static_cast<std::size_t>(ib)]) &&
            !quads_overlap(corners[static_cast<std::size_t>(ia)].data(),
                           corners[static_cast<std::size_t>(ib)].data())) {
            exits.push_back({pr.a, pr.b});
            continue;
        }
        still.push_back(pr);
    }
    touching_ = std::move(still);

    // Enters: new overlaps involving a moved collider and a trigger.
    std::vector<Pair> enters;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!moved[i]) continue;
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (i == j || (moved[j] && j < i)) continue;
            if (!all[i]->is_trigger && !all[j]->is_trigger) continue;
            if (&all[i]->node() == &all[j]->node()) continue;
            bool known = false;
            for (auto& pr : touching_)
                if ((pr.a.get() == all[i] && pr.b.get() == all[j]) ||
                    (pr.a.get() == all[j] && pr.b.get() == all[i]))
                    known = true;
            if (known || !quads_overlap(corners[i].data(), corners[j].data())) continue;
            Pair p{Ref<BoxCollider>(all[i]), Ref<BoxCollider>(all[j])};
            touching_.push_back(p);
            enters.push_back(p);
        }
    }
    for (auto& [a, b] : exits)
        if (a && b) notify(*a, *b, false);
    for (auto& p : enters)
        if (p.a && p.b) notify(*p.a, *p.b, true);
}

}  // namespace lk
