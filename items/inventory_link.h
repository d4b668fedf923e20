#pragma once
// What core reaches in the inventory bar through Global::inventory_link.
#include "core/layer_links.h"

namespace items {

class InventoryCalls : public InventoryLink {
public:
    bool remove_box(Global& g, int position) override;
    // The bar's scroll arrows (items/inventory_scroll.cpp).
    void down_arw_fun(Global& g) override;
    void up_arw_fun(Global& g) override;
};

// The one the items install.
InventoryCalls& inventory_calls();

}  // namespace items
