#pragma once
// A fixed-length progress flag array. Numbers come from scene content and files, so reads outside the
// array are false and writes outside it are refused instead of touching memory.
#include <array>
#include <cstddef>

template <int N>
class FlagArray {
public:
    static constexpr int length = N;
    static constexpr bool in_range(long long n) { return n >= 0 && n < N; }

    bool operator[](long long n) const { return in_range(n) && flags_[static_cast<std::size_t>(n)]; }
    bool get(long long n) const { return (*this)[n]; }
    // False when n is outside the array (nothing is written then).
    bool set(long long n, bool value = true) {
        if (!in_range(n)) return false;
        flags_[static_cast<std::size_t>(n)] = value;
        return true;
    }
    void clear() { flags_.fill(false); }
    int count() const {
        int c = 0;
        for (bool f : flags_)
            c += f ? 1 : 0;
        return c;
    }
    constexpr int size() const { return N; }
    const std::array<bool, N>& raw() const { return flags_; }
    std::array<bool, N>& raw() { return flags_; }

    friend bool operator==(const FlagArray&, const FlagArray&) = default;

private:
    std::array<bool, N> flags_{};
};

using Flags315 = FlagArray<315>;
using Flags25 = FlagArray<25>;
