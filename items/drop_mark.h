#pragma once
// Marks the target a dragged item would land on, while the pointer holds it there: four corners
// around the target's box (children "tl", "tr", "bl", "br" of this component's node). A finger
// covers what it is on, so the player sees the mark beside it.
#include "platform/core/component.h"
#include "platform/core/registry.h"

class DropMark : public lk::Component {
public:
    static void reflect(lk::Reflector<DropMark>&) {}
    void on_tick(float dt) override;
};
