#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

namespace lk {

namespace {

constexpr int kGridSide = 64;  // at most 64 x 64 cells over the boxes' bounds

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

const Physics::Grid& Physics::grid() const {
    Grid& g = grid_;
    World& w = world_;
    if (g.list && g.structure == w.structure_epoch() && g.transform == w.transform_epoch()) return g;
    g.list = w.active_of<BoxCollider>();
    g.structure = w.structure_epoch();
    g.transform = w.transform_epoch();
    g.start.clear();
    g.items.clear();
    g.nx = g.ny = 0;
    const auto& all = *g.list;
    std::vector<std::array<float, 4>> boxes(all.size());  // min x, min y, max x, max y
    float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
    for (std::size_t i = 0; i < all.size(); ++i) {
        BoxCollider* c = all[i].get();
        if (!c) continue;
        Vec2 k[4];
        c->world_corners(k);
        c->grid_size_ = c->size;
        c->grid_offset_ = c->offset;
        auto& b = boxes[i];
        b = {k[0].x, k[0].y, k[0].x, k[0].y};
        for (auto& q : k) {
            b[0] = std::min(b[0], q.x);
            b[1] = std::min(b[1], q.y);
            b[2] = std::max(b[2], q.x);
            b[3] = std::max(b[3], q.y);
        }
        lo_x = std::min(lo_x, b[0]);
        lo_y = std::min(lo_y, b[1]);
        hi_x = std::max(hi_x, b[2]);
        hi_y = std::max(hi_y, b[3]);
    }
    if (!(hi_x >= lo_x) || !(hi_y >= lo_y) || !std::isfinite(hi_x - lo_x) || !std::isfinite(hi_y - lo_y))
        return g;  // no colliders, or none with a usable box
    g.origin = {lo_x, lo_y};
    // About one cell per box: a rebuild after something moved stays cheap for a small scene.
    int side =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(all.size())))), 1, kGridSide);
    g.nx = g.ny = side;
    g.cell = {std::max((hi_x - lo_x) / static_cast<float>(side), 1e-6f),
              std::max((hi_y - lo_y) / static_cast<float>(side), 1e-6f)};
    auto col = [&](float x) {
        return std::clamp(static_cast<int>((x - g.origin.x) / g.cell.x), 0, g.nx - 1);
    };
    auto row = [&](float y) {
        return std::clamp(static_cast<int>((y - g.origin.y) / g.cell.y), 0, g.ny - 1);
    };
    // Two passes: count each cell's boxes, then place them, in tree order within a cell.
    auto usable = [&](std::size_t i) {
        auto& b = boxes[i];
        return all[i].get() && std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) &&
               std::isfinite(b[3]);
    };
    auto cells = static_cast<std::size_t>(g.nx * g.ny);
    g.start.assign(cells + 1, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!usable(i)) continue;
        for (int y = row(boxes[i][1]); y <= row(boxes[i][3]); ++y)
            for (int x = col(boxes[i][0]); x <= col(boxes[i][2]); ++x)
                ++g.start[static_cast<std::size_t>(y * g.nx + x) + 1];
    }
    for (std::size_t k = 0; k < cells; ++k)
        g.start[k + 1] += g.start[k];
    g.items.resize(g.start[cells]);
    std::vector<std::uint32_t> fill(g.start.begin(), g.start.end() - 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!usable(i)) continue;
        for (int y = row(boxes[i][1]); y <= row(boxes[i][3]); ++y)
            for (int x = col(boxes[i][0]); x <= col(boxes[i][2]); ++x)
                g.items[fill[static_cast<std::size_t>(y * g.nx + x)]++] = static_cast<std::uint32_t>(i);
    }
    return g;
}

std::vector<BoxCollider*> Physics::colliders_at(Vec2 p) const {
    const Grid& g = grid();
    std::vector<BoxCollider*> out;
    if (g.nx == 0) return out;
    float fx = (p.x - g.origin.x) / g.cell.x, fy = (p.y - g.origin.y) / g.cell.y;
    // A point on the far edge of the bounds still lies in the last cell.
    if (!(fx >= 0 && fy >= 0 && fx <= static_cast<float>(g.nx) && fy <= static_cast<float>(g.ny))) return out;
    int x = std::min(static_cast<int>(fx), g.nx - 1), y = std::min(static_cast<int>(fy), g.ny - 1);
    std::vector<std::pair<int, std::uint32_t>> hits;  // (order, tree index)
    auto k = static_cast<std::size_t>(y * g.nx + x);
    for (std::uint32_t n = g.start[k]; n < g.start[k + 1]; ++n) {
        std::uint32_t i = g.items[n];
        BoxCollider* c = (*g.list)[i].get();
        if (c && c->is_active_and_enabled() && c->contains(p))
            hits.push_back({sorting_order_of(c->node()), i});
    }
    std::sort(hits.begin(), hits.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
    for (auto& h : hits)
        out.push_back((*g.list)[h.second].get());
    return out;
}

BoxCollider* Physics::collider_at(Vec2 p) const {
    auto v = colliders_at(p);
    return v.empty() ? nullptr : v.front();
}

void Physics::step() {
    auto kept = world_.active_of<BoxCollider>();
    std::vector<BoxCollider*> all;
    all.reserve(kept->size());
    for (auto& r : *kept)
        if (BoxCollider* c = r.get(); c && c->is_active_and_enabled()) all.push_back(c);
    ++step_count_;
    // Which colliders moved since the last step (new ones count as moved only once they do). Only a
    // node whose placement changed, or a box resized, has its corners worked out again.
    std::vector<bool> moved(all.size(), false);
    bool any_moved = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        BoxCollider& c = *all[i];
        std::uint32_t version = c.node().transform_version();
        bool stale = !c.seen_ || version != c.last_version_ || c.size.x != c.last_size_.x ||
                     c.size.y != c.last_size_.y || c.offset.x != c.last_offset_.x ||
                     c.offset.y != c.last_offset_.y;
        if (stale) {
            std::array<Vec2, 4> now;
            c.world_corners(now.data());
            if (c.seen_) {
                for (std::size_t k = 0; k < 4; ++k)
                    if (std::abs(c.last_corners_[k].x - now[k].x) > 1e-6f ||
                        std::abs(c.last_corners_[k].y - now[k].y) > 1e-6f)
                        moved[i] = true;
            }
            c.last_corners_ = now;
            // Read after the corners: working them out may have settled the node's placement.
            c.last_version_ = c.node().transform_version();
            c.last_size_ = c.size;
            c.last_offset_ = c.offset;
            c.seen_ = true;
        }
        // A box resized in place changes no placement: the point grid must hear of it here.
        if (c.size.x != c.grid_size_.x || c.size.y != c.grid_size_.y || c.offset.x != c.grid_offset_.x ||
            c.offset.y != c.grid_offset_.y)
            grid_.list.reset();
        any_moved = any_moved || moved[i];
        c.step_ = step_count_;
        c.index_ = i;
    }
    // Nothing moved and nothing touching: nothing can have entered or left.
    if (!any_moved && touching_.empty()) return;
    if (touching_.empty() && std::none_of(all.begin(), all.end(), [](auto* c) { return c->is_trigger; }))
        return;
    auto corners_of = [&](std::size_t i) { return all[i]->last_corners_.data(); };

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
            !quads_overlap(corners_of(static_cast<std::size_t>(ia)),
                           corners_of(static_cast<std::size_t>(ib)))) {
            exits.push_back({pr.a, pr.b});
            continue;
        }
        still.push_back(pr);
    }
    touching_ = std::move(still);

    // Enters: new overlaps involving a moved collider and a trigger.
    // A plain box can only meet a trigger, so it is tried against the triggers alone (in the same
    // order as against everything).
    std::vector<Pair> enters;
    std::vector<std::size_t> triggers, everything(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        everything[i] = i;
        if (all[i]->is_trigger) triggers.push_back(i);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!moved[i]) continue;
        for (std::size_t j : all[i]->is_trigger ? everything : triggers) {
            if (i == j || (moved[j] && j < i)) continue;
            if (!all[i]->is_trigger && !all[j]->is_trigger) continue;
            if (&all[i]->node() == &all[j]->node()) continue;
            bool known = false;
            for (auto& pr : touching_)
                if ((pr.a.get() == all[i] && pr.b.get() == all[j]) ||
                    (pr.a.get() == all[j] && pr.b.get() == all[i]))
                    known = true;
            if (known || !quads_overlap(corners_of(i), corners_of(j))) continue;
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
