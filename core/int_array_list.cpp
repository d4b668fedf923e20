#include "core/int_array_list.h"

#include <algorithm>

namespace {
// The counter wraps as a 32-bit integer does, rather than overflowing.
int next_version(int v) {
    return static_cast<int>(static_cast<std::uint32_t>(v) + 1u);
}
}  // namespace

IntArrayList IntArrayList::zeros(int count) {
    IntArrayList l;
    for (int i = 0; i < count; ++i)
        l.push_back(0);
    return l;
}

void IntArrayList::grow_for_one_more() {
    if (size() < capacity_) return;
    capacity_ = capacity_ == 0 ? 4 : capacity_ * 2;
}

void IntArrayList::push_back(std::int32_t v) {
    grow_for_one_more();
    values_.push_back(v);
    version_ = next_version(version_);
}

void IntArrayList::insert(int i, std::int32_t v) {
    grow_for_one_more();
    i = std::clamp(i, 0, size());
    values_.insert(values_.begin() + i, v);
    version_ = next_version(version_);
}

bool IntArrayList::remove_first(std::int32_t v) {
    return remove_at(index_of(v));
}

bool IntArrayList::remove_at(int i) {
    if (i < 0 || i >= size()) return false;
    values_.erase(values_.begin() + i);
    version_ = next_version(version_);
    return true;
}

void IntArrayList::clear() {
    // Clearing keeps the storage, as removals do.
    values_.clear();
    version_ = next_version(version_);
}

int IntArrayList::index_of(std::int32_t v) const {
    auto it = std::find(values_.begin(), values_.end(), v);
    return it == values_.end() ? -1 : static_cast<int>(it - values_.begin());
}

std::int32_t IntArrayList::operator[](int i) const {
    if (i < 0 || i >= size()) return 0;
    return values_[static_cast<std::size_t>(i)];
}

bool IntArrayList::restore(std::vector<std::int32_t> values, int capacity, int version) {
    // Any counter is valid: it wraps past the largest integer, so a long game can hold a negative one.
    if (capacity < 0 || static_cast<std::size_t>(capacity) < values.size()) return false;
    values_ = std::move(values);
    capacity_ = capacity;
    version_ = version;
    return true;
}
