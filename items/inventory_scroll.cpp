// The inventory bar's scroll buttons: the work of Global's operations the bar's arrows call.
#include "items/inventory_scroll.h"

#include <algorithm>

#include "core/game_util.h"
#include "core/global.h"
#include "items/inventory_link.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"

namespace {
// One slot in Boxes' parent, where Boxes is scaled 100.
constexpr float kScrollStep = 121.0f;
// Taps kept while a scroll runs: more than a player can see coming is a slip.
constexpr std::int32_t kMostPending = 4;

lk::Node* canvas_of(Global& g) {
    return &game::canvas_of(g);
}

void scroll_by(Global& g, float dy) {
    Global::i_box_move = false;
    lk::Node& boxes = *g.Boxes;
    items::motion::move_local_y(boxes, boxes.local_position().y + dy, 0.5f);
    g.invoke("i_box_move_enab_fun", 0.6f);
}

std::vector<lk::Node*> live_children(lk::Node& n) {
    std::vector<lk::Node*> out;
    for (auto& c : n.children())
        if (!c->destroy_pending()) out.push_back(c.get());
    return out;
}

// A tap that comes while a scroll runs waits for it, so that every tap scrolls a row.
bool keep_for_later(std::int32_t row) {
    if (Global::i_box_move) return false;
    Global::i_box_pending = std::clamp(Global::i_box_pending + row, -kMostPending, kMostPending);
    return true;
}
}  // namespace

namespace items {

bool bar_hides_below(Global& g) {
    if (Global::inv_arr.size() <= 10 || !g.Boxes) return false;
    lk::Node* bottom = items::at(canvas_of(g), "inventory/i_btn/bot_limit");
    std::vector<lk::Node*> slots = live_children(*g.Boxes);
    if (!bottom || slots.size() <= 5) return false;
    const float limit = bottom->position().y;
    return !(limit < slots[5]->position().y || limit < slots[0]->position().y);
}

bool bar_hides_above(Global& g) {
    if (!g.Boxes) return false;
    lk::Node* top = items::at(canvas_of(g), "inventory/i_btn/up_limit");
    std::vector<lk::Node*> slots = live_children(*g.Boxes);
    if (!top || slots.empty()) return false;
    return !(top->position().y > slots.back()->position().y);
}

void InventoryCalls::down_arw_fun(Global& g) {
    if (keep_for_later(1)) return;
    if (bar_hides_below(g)) scroll_by(g, kScrollStep);
}

void InventoryCalls::up_arw_fun(Global& g) {
    if (keep_for_later(-1)) return;
    if (bar_hides_above(g)) scroll_by(g, -kScrollStep);
}

}  // namespace items
