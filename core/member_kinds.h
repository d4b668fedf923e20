#pragma once
// The kinds of member the state tables (core/save_record.h, core/global_state.h) hold, for code that
// walks a table and treats each kind its own way.
#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/flag_array.h"
#include "core/int_array_list.h"
#include "platform/core/object.h"

namespace member_kind {

template <class T>
constexpr bool flags = false;
template <int N>
constexpr bool flags<FlagArray<N>> = true;

template <class T>
constexpr bool vector = false;
template <class T>
constexpr bool vector<std::vector<T>> = true;

template <class T>
constexpr bool array = false;
template <class T, std::size_t N>
constexpr bool array<std::array<T, N>> = true;

// Entries in order, read by index: lists, fixed arrays and the inventory list.
template <class T>
constexpr bool sequence = vector<T> || array<T> || std::is_same_v<T, IntArrayList>;

template <class T>
constexpr bool optional = false;
template <class T>
constexpr bool optional<std::optional<T>> = true;

template <class T>
constexpr bool ref = false;
template <class T>
constexpr bool ref<lk::Ref<T>> = true;

}  // namespace member_kind
