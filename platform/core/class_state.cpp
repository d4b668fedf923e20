#include "platform/core/class_state.h"

#include <utility>
#include <vector>

namespace lk {

namespace {
struct Entry {
    std::string key;
    std::function<void()> reset;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
}  // namespace

void on_class_state_reset(const std::string& key, std::function<void()> reset) {
    for (auto& e : entries())
        if (e.key == key) {
            e.reset = std::move(reset);
            return;
        }
    entries().push_back({key, std::move(reset)});
}

void reset_all_class_state() {
    for (auto& e : entries())
        if (e.reset) e.reset();
}

}  // namespace lk
