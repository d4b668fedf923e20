/*
 * Keeps reset functions in one process-wide list; registering a known key swaps its function but
 * keeps its place in the order.
 */
#include "platform/core/class_state.h"

#include <vector>

namespace lk {

namespace {
struct Entry {
    std::string key;
    void (*reset)() = nullptr;
};
// Built on first call, so static initialisers elsewhere can register in any order.
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
}  // namespace

void on_class_state_reset(const std::string& key, void (*reset)()) {
    for (auto& e : entries())
        if (e.key == key) {
            e.reset = reset;
            return;
        }
    entries().push_back({key, reset});
}

void reset_all_class_state() {
    for (auto& e : entries())
        if (e.reset) e.reset();
}

}  // namespace lk
