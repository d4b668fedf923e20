#pragma once
// The inventory bar: one slot under Global.Boxes per entry of inv_arr, in the same order, the newest
// at the top. Rebuilt at every scene start; makes room for an arriving item and closes gaps.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

class Global;
namespace lk {
class Node;
}

class box_add : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    // The local y of Boxes at start: the unscrolled position.
    static inline float init_box_pos = 0;
    static void reset_class_state() {
        Global = nullptr;
        init_box_pos = 0;
    }

    // Distance between slots, in Boxes' own units.
    static constexpr float slot_gap = 1.21f;

    static void reflect(lk::Reflector<box_add>& r);
    void on_start() override;
    // A new game started without a scene start (the title's New) leaves slots of the old game:
    // once no item is in flight, a bar out of step with inv_arr is built again.
    void on_tick(float dt) override;

    void add_btn1();
    void add_btn();
    void add_fun();
    void clk_enab_fun();
    void i_remove(lk::Node& remove_box);
    // By child position, as the item removal asks for it.
    void i_remove_at(int position);

private:
    // A tap on an arrow that came while a scroll ran, now that the scroll has ended.
    void scroll_pending();
    // Each arrow bright when items are hidden beyond it, faint when not.
    void show_arrows();
    void rebuild();
    // A new slot for `item` at local y; its icon shown and given a trigger collider.
    lk::Node* make_slot(int item, float y);
    // The item each live slot shows, oldest first: the bar as it was built.
    std::vector<std::int32_t> shown_;
};
