/*
 * Builds the text of a walkthrough pin and writes it out. pin_line reduces each part's text to a
 * hash, so equal parts in equal order give an equal line.
 */
#include "app/walkthrough_pin.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace lk {

namespace {
// FNV-1a folded to 32 bits: eight hex digits a part keeps a line of the pin readable.
std::string short_hash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so bytes above 127 hash alike whether or not plain char is signed.
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    // Eight digits, leading zeros kept, and the terminator.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>((h >> 32) ^ (h & 0xffffffffu)));
    return hex;
}
}  // namespace

std::string pin_line(int replay_line, const StateDigestParts& parts) {
    std::string line = "line " + std::to_string(replay_line);
    for (const auto& [name, text] : parts)
        line += " " + name + "=" + short_hash(text);
    return line + "\n";
}

std::string pin_header(const std::string& replay) {
    return "# The state at each expect of " + replay +
           ": a hash of each group and of the node transforms.\n"
           "# A change to the game or its content that moves it on purpose: bash tools/renew_pins.sh\n";
}

bool write_pin(const std::string& path, const std::string& text) {
    // Binary mode keeps each "\n" one byte on every system.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a failed buffered write before the stream's state is returned; a failed
    // open gives false too.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace lk
