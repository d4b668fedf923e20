/*
 * On each tick, finds the inventory icon the pointer holds, takes from it the target its drag has
 * touched, and sets the corner nodes around that target's collider or hides them. Nothing is kept
 * between ticks, so the mark goes with the hold.
 */
#include "items/drop_mark.h"

#include <algorithm>

#include "items/inventory_script.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"

namespace {
constexpr float kMargin = 0.06f;  // world units the corners stand off the target's box
constexpr float kLeast = 0.2f;    // a small target still gets corners clear of each other
const char* const kCorners[] = {"tl", "tr", "bl", "br"};
}  // namespace

void DropMark::on_tick(float) {
    lk::Input& in = world().input();
    lk::Node* held = in.primary_held() ? in.pressed_node() : nullptr;
    const auto* icon = held ? held->get<Inventory_Script>() : nullptr;
    lk::Node* target = icon && icon->dragging && icon->hitted ? icon->hit_node.get() : nullptr;
    const lk::BoxCollider* box =
        target && target->active_in_hierarchy() ? target->get<lk::BoxCollider>() : nullptr;
    if (box && !box->is_active_and_enabled()) box = nullptr;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (box) {
        lk::Vec2 k[4];
        box->world_corners(k);
        x0 = x1 = k[0].x, y0 = y1 = k[0].y;
        // Taking the extremes of all four corners gives an upright rectangle even for a turned
        // box.
        for (auto& p : k) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // A box 0.2 wide has a half width of 0.1, raised to 0.2 and then widened to 0.26, so its
        // corners stand 0.52 apart.
        const float hx = std::max((x1 - x0) / 2, kLeast) + kMargin,
                    hy = std::max((y1 - y0) / 2, kLeast) + kMargin;
        x0 = cx - hx, x1 = cx + hx, y0 = cy - hy, y1 = cy + hy;
    }
    for (const char* name : kCorners) {
        lk::Node* c = node().find_child(name);
        if (!c) continue;
        if (c->active_self() != (box != nullptr)) c->set_active(box != nullptr);
        if (!box) continue;
        const bool left = name[1] == 'l', top = name[0] == 't';
        c->set_position({left ? x0 : x1, top ? y1 : y0, 0});
    }
}
