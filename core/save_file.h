#pragma once
// The save record's binary form: one object graph in the published .NET remoting binary format,
// root = the record (core/save_record.h), with its 16 members in file order (its member table).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/global.h"

namespace save_file {

// The display name of the module that defines the record, written into the library record.
inline constexpr std::string_view kLibraryName =
    "Latchkey-Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kClassName = "Global+SaveData";

// A real save is about 2.5 KB; anything larger than this is not one.
inline constexpr std::uint64_t kMaxFileBytes = 1 << 20;
// Entries of inv_arr a game can hold: the five permanent boxes and each item at most a few times over.
inline constexpr std::int32_t kMaxInventoryEntries = 1024;

std::string encode(const Global::SaveData& data);
// Reads a whole stream; false with `error` set when it is truncated, malformed, holds another record,
// or holds values the game cannot use (array lengths other than 315 / 25, items outside 0..314, more
// than kMaxInventoryEntries inventory entries), or is larger than kMaxFileBytes.
// `out` is written only on success.
bool decode(std::string_view bytes, Global::SaveData& out, std::string& error);

}  // namespace save_file
