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

const Physics::Grid& Physics::grid(bool again) const {
    Grid& g = grid_;
    World& w = world_;
    if (g.list && g.structure == w.structure_epoch() && !again) return g;
    g.list = w.active_of<BoxCollider>();
    g.structure = w.structure_epoch();
    ++g.build;
    g.displaced.clear();
    g.displaced_triggers.clear();
    g.start.clear();
    g.items.clear();
    g.nx = g.ny = 0;
    const auto& all = *g.list;
    std::vector<std::array<float, 4>> boxes(all.size());  // min x, min y, max x, max y
    float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
    for (std::size_t i = 0; i < all.size(); ++i) {
        BoxCollider* c = all[i].get();
        if (!c) continue;
        c->listed_ = g.build;
        c->index_ = i;
        Vec2 k[4];
        c->world_corners(k);
        auto& b = boxes[i];
        b = {k[0].x, k[0].y, k[0].x, k[0].y};
        for (auto& q : k) {
            b[0] = std::min(b[0], q.x);
            b[1] = std::min(b[1], q.y);
            b[2] = std::max(b[2], q.x);
            b[3] = std::max(b[3], q.y);
        }
        if (!(std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3])))
            continue;  // a box with no usable place is in no cell and never meets a point
        c->placed_ = g.build;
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
    auto usable = [&](std::size_t i) { return all[i].get() && all[i]->placed_ == g.build; };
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

template <class Fn>
void Physics::near_box(const Grid& g, Vec2 lo, Vec2 hi, bool triggers_only, Fn&& fn) const {
    float fx0 = (lo.x - g.origin.x) / g.cell.x, fx1 = (hi.x - g.origin.x) / g.cell.x;
    float fy0 = (lo.y - g.origin.y) / g.cell.y, fy1 = (hi.y - g.origin.y) / g.cell.y;
    // Wholly outside the bounds meets no cell; on the far edge is still in the last one.
    if (g.nx > 0 && fx1 >= 0 && fy1 >= 0 && fx0 <= static_cast<float>(g.nx) &&
        fy0 <= static_cast<float>(g.ny)) {
        auto cell = [](float f, int n) {
            return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(n - 1)));
        };
        int x0 = cell(fx0, g.nx), x1 = cell(fx1, g.nx), y0 = cell(fy0, g.ny), y1 = cell(fy1, g.ny);
        // A box in several cells is met once; within one cell every box is listed once anyway.
        const bool several = x1 > x0 || y1 > y0;
        const std::uint64_t mark = several ? ++visit_ : 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                auto k = static_cast<std::size_t>(y * g.nx + x);
                for (std::uint32_t n = g.start[k]; n < g.start[k + 1]; ++n) {
                    std::uint32_t i = g.items[n];
                    BoxCollider* c = (*g.list)[i].get();
                    if (!c || c->placed_ != g.build || (triggers_only && !c->trigger_)) continue;
                    if (several) {
                        if (c->visited_ == mark) continue;
                        c->visited_ = mark;
                    }
                    fn(static_cast<std::size_t>(i));
                }
            }
    }
    // Displaced boxes are in no cell they could be met in: each is tried on its own.
    for (auto& r : triggers_only ? g.displaced_triggers : g.displaced)
        if (BoxCollider* c = r.get();
            c && c->listed_ == g.build && c->placed_ != g.build && (!triggers_only || c->trigger_))
            fn(c->index_);
}

void Physics::note(BoxCollider& c) {
    if (!c.noted_) {
        c.noted_ = true;
        noted_.emplace_back(&c);
    }
    Grid& g = grid_;
    if (c.listed_ == g.build && c.displaced_ != g.build) {
        c.placed_ = 0;
        c.displaced_ = g.build;
        g.displaced.emplace_back(&c);
    }
    trigger_changed(c);
}

void Physics::trigger_changed(BoxCollider& c) {
    Grid& g = grid_;
    if (c.trigger_ && c.displaced_ == g.build && c.displaced_trigger_ != g.build) {
        c.displaced_trigger_ = g.build;
        g.displaced_triggers.emplace_back(&c);
    }
}

void Physics::node_moved(Node& n) {
    for (auto& c : n.components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get())) note(*box);
}

std::vector<BoxCollider*> Physics::colliders_at(Vec2 p) const {
    // Moved boxes are looked at one by one; past a point, placing them all again is cheaper.
    const Grid& g = grid(grid_.list && grid_.displaced.size() > 64 + grid_.list->size() / 8);
    std::vector<std::pair<int, std::size_t>> hits;  // (order, tree index)
    near_box(g, p, p, false, [&](std::size_t i) {
        BoxCollider* c = (*g.list)[i].get();
        if (c->is_active_and_enabled() && c->contains(p)) hits.push_back({sorting_order_of(c->node()), i});
    });
    std::sort(hits.begin(), hits.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
    std::vector<BoxCollider*> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back((*g.list)[h.second].get());
    return out;
}

BoxCollider* Physics::collider_at(Vec2 p) const {
    auto v = colliders_at(p);
    return v.empty() ? nullptr : v.front();
}

void Physics::step() {
    ++step_count_;
    auto noted = std::move(noted_);
    noted_.clear();
    for (auto& r : noted)
        if (BoxCollider* c = r.get()) c->noted_ = false;
    const bool structure = world_.structure_epoch() != stepped_structure_;
    // Nothing shown, hidden, added, removed, moved or resized: nothing can have entered or left.
    if (!structure && noted.empty()) return;
    stepped_structure_ = world_.structure_epoch();
    const Grid& g = grid();
    const auto& all = *g.list;

    // Which colliders moved since the last step (new ones count as moved only once they do). After a
    // change of the scene every box is looked at; otherwise only those noted as moved or resized.
    std::vector<std::size_t> moved;
    auto look = [&](BoxCollider& c) {
        std::uint32_t version = c.node().transform_version();
        bool stale = !c.seen_ || version != c.last_version_ || c.size_.x != c.last_size_.x ||
                     c.size_.y != c.last_size_.y || c.offset_.x != c.last_offset_.x ||
                     c.offset_.y != c.last_offset_.y;
        if (!stale) return;
        std::array<Vec2, 4> now;
        c.world_corners(now.data());
        bool changed = false;
        if (c.seen_) {
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(c.last_corners_[k].x - now[k].x) > 1e-6f ||
                    std::abs(c.last_corners_[k].y - now[k].y) > 1e-6f)
                    changed = true;
        }
        c.last_corners_ = now;
        // Read after the corners: working them out may have settled the node's placement.
        c.last_version_ = c.node().transform_version();
        c.last_size_ = c.size_;
        c.last_offset_ = c.offset_;
        c.seen_ = true;
        if (changed && c.moved_step_ != step_count_) {
            c.moved_step_ = step_count_;
            moved.push_back(c.index_);
        }
    };
    if (structure) {
        for (auto& r : all)
            if (BoxCollider* c = r.get(); c && c->is_active_and_enabled()) look(*c);
    } else {
        for (auto& r : noted)
            if (BoxCollider* c = r.get(); c && c->listed_ == g.build && c->is_active_and_enabled()) look(*c);
        std::sort(moved.begin(), moved.end());
    }
    if (moved.empty() && touching_.empty()) return;
    // Each moved box is tried against every displaced one; when that outgrows the scene, place all again
    // (the list stays the same, so the indexes found above hold).
    if (moved.size() * g.displaced.size() > 4 * all.size() + 4096) grid(true);
    auto corners_of = [&](std::size_t i) { return all[i]->last_corners_.data(); };
    auto was_moved = [&](const BoxCollider& c) { return c.moved_step_ == step_count_; };
    // In this step's list and still taking part; a collider hidden for a step counts as new when it
    // comes back.
    auto present = [&](BoxCollider* c) { return c && c->listed_ == g.build && c->is_active_and_enabled(); };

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
        BoxCollider *a = pr.a.get(), *b = pr.b.get();
        if (!present(a) || !present(b) || !a->seen_ || !b->seen_) {
            exits.push_back({pr.a, pr.b});
            continue;
        }
        if ((was_moved(*a) || was_moved(*b)) &&
            !quads_overlap(corners_of(a->index_), corners_of(b->index_))) {
            exits.push_back({pr.a, pr.b});
            continue;
        }
        still.push_back(pr);
    }
    touching_ = std::move(still);

    // Enters: new overlaps involving a moved collider and a trigger, in tree order. Only boxes near the
    // moved one are tried; a plain box can only meet a trigger.
    std::vector<Pair> enters;
    std::vector<std::size_t> near;
    for (std::size_t i : moved) {
        BoxCollider* mover = all[i].get();
        const Vec2* k = corners_of(i);
        Vec2 lo = k[0], hi = k[0];
        for (int n = 1; n < 4; ++n) {
            lo = {std::min(lo.x, k[n].x), std::min(lo.y, k[n].y)};
            hi = {std::max(hi.x, k[n].x), std::max(hi.y, k[n].y)};
        }
        near.clear();
        near_box(g, lo, hi, !mover->trigger_, [&](std::size_t j) {
            BoxCollider* other = all[j].get();
            if (j == i || !present(other) || !other->seen_) return;
            if (was_moved(*other) && j < i) return;  // tried when that one's turn came
            near.push_back(j);
        });
        std::sort(near.begin(), near.end());
        for (std::size_t j : near) {
            BoxCollider* other = all[j].get();
            if (&mover->node() == &other->node()) continue;
            bool known = false;
            for (auto& pr : touching_)
                if ((pr.a.get() == mover && pr.b.get() == other) ||
                    (pr.a.get() == other && pr.b.get() == mover))
                    known = true;
            if (known || !quads_overlap(corners_of(i), corners_of(j))) continue;
            Pair p{Ref<BoxCollider>(mover), Ref<BoxCollider>(other)};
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
