#pragma once
// An ordered list of 32-bit integers that keeps the storage capacity and change counter of the
// save file's list record: capacity 0 when empty, 4 after the first entry, doubling when full and
// never shrinking; the counter goes up by one on every addition and removal.
#include <cstdint>
#include <vector>

class IntArrayList {
public:
    IntArrayList() = default;
    // A list built by `count` additions of 0 (the inventory's permanent empty boxes).
    static IntArrayList zeros(int count);

    void push_back(std::int32_t v);
    void add(std::int32_t v) { push_back(v); }
    // Inserts before position i (clamped to 0..size).
    void insert(int i, std::int32_t v);
    // Removes the first entry equal to v; false when there is none.
    bool remove_first(std::int32_t v);
    // Removes entry i; false when i is out of range.
    bool remove_at(int i);
    void clear();

    int size() const { return static_cast<int>(values_.size()); }
    bool empty() const { return values_.empty(); }
    // Position of the first entry equal to v, or -1.
    int index_of(std::int32_t v) const;
    bool contains(std::int32_t v) const { return index_of(v) >= 0; }
    // Entry i, or 0 when i is out of range.
    std::int32_t operator[](int i) const;
    const std::vector<std::int32_t>& values() const { return values_; }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    int capacity() const { return capacity_; }
    int version() const { return version_; }
    // Sets entries, capacity and counter as a loaded file holds them; false (and no change) when the
    // capacity is negative or cannot hold the entries.
    bool restore(std::vector<std::int32_t> values, int capacity, int version);

    friend bool operator==(const IntArrayList&, const IntArrayList&) = default;

private:
    void grow_for_one_more();
    std::vector<std::int32_t> values_;
    int capacity_ = 0;
    int version_ = 0;
};
