#pragma once
// A button wired in a scene file: a click (press and release on the node's collider) calls each
// listed operation by name on a component of the target node.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace lk {

struct ButtonAction {
    Ref<Node> target;
    std::string component;  // class name of the component on target
    std::string operation;
    std::string argument;
};

class Button : public Component {
public:
    std::vector<ButtonAction> on_click;
    bool interactable = true;

    static void reflect(Reflector<Button>& r);
    void click();
    void on_pointer_click(const PointerEvent&) override;
};

}  // namespace lk
