#pragma once
// What a number lock offers the buttons and arrows placed under it. The lock puzzle implements this;
// click actions and arrows only need to know that their parent carries one.
#include "platform/core/node.h"

class NumberLockLink {
public:
    virtual ~NumberLockLink() = default;
    // One of the lock's buttons was clicked.
    virtual void click_fun(lk::Node& button) = 0;
    // The global skip button: pay and solve the lock.
    virtual void skip_fun() = 0;
};

namespace rooms {
inline NumberLockLink* number_lock_on(const lk::Node* n) {
    return n ? n->get<NumberLockLink>() : nullptr;
}
}  // namespace rooms
