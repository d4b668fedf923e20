#pragma once
// The walkthrough pin: at each `expect` of a replay that held, one line with a short hash of every part
// of the state digest (each group of the game's state, the node transforms), so a run that drifts in
// timing or position fails at the first expect it reaches differently, naming the parts that moved.
// Pins live in tests/game/pins/ and are renewed by tools/renew_pins.sh.
#include <string>

#include "platform/core/probes.h"

namespace lk {

// "line 12 saved=1a2b3c4d navigation=... transforms=...\n"
std::string pin_line(int replay_line, const StateDigestParts& parts);
// The comment lines a pin file starts with.
std::string pin_header(const std::string& replay);
// Writes the whole file; false when it cannot.
bool write_pin(const std::string& path, const std::string& text);

}  // namespace lk
