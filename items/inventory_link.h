#pragma once
// What core reaches in the inventory bar through Global::inventory_link.
#include "core/layer_links.h"

namespace items {

class InventoryCalls : public InventoryLink {
public:
    bool remove_box(Global& g, int position) override;
};

// The one the items install.
InventoryCalls& inventory_calls();

}  // namespace items
