// The inventory bar's scroll buttons: the work of Global's operations the bar's arrows call.
#include "core/game_util.h"
#include "core/global.h"
#include "items/inventory_link.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"

namespace {
// One slot in Boxes' parent, where Boxes is scaled 100.
constexpr float kScrollStep = 121.0f;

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
}  // namespace

namespace items {

void InventoryCalls::down_arw_fun(Global& g) {
    if (!Global::i_box_move || Global::inv_arr.size() <= 10 || !g.Boxes) return;
    lk::Node* bottom = items::at(canvas_of(g), "inventory/i_btn/bot_limit");
    std::vector<lk::Node*> slots = live_children(*g.Boxes);
    if (!bottom || slots.size() <= 5) return;
    const float limit = bottom->position().y;
    if (limit < slots[5]->position().y || limit < slots[0]->position().y) return;
    scroll_by(g, kScrollStep);
}

void InventoryCalls::up_arw_fun(Global& g) {
    if (!Global::i_box_move || !g.Boxes) return;
    lk::Node* top = items::at(canvas_of(g), "inventory/i_btn/up_limit");
    std::vector<lk::Node*> slots = live_children(*g.Boxes);
    if (!top || slots.empty()) return;
    if (top->position().y > slots.back()->position().y) return;
    scroll_by(g, -kScrollStep);
}

}  // namespace items
