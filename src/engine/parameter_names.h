// Every value a parameter file holds, by a name, read from text and printed
// back: the words of the tools that write, run or survey records
// (`mass1=0.3`, `plane=zx`). A set and its zoom stand for one record.
//
// The names take whatever the record can carry, not the limits of the
// dialogs: a real may be any finite number, a count any 16-bit integer.
// The program's reader refuses some of these records (reals beyond 1000,
// counts below 0 or above 30000) and clamps the zoom; that is the reader's
// decision, so a test can still make such a record on purpose.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameters.h"

namespace kd {

// All names, in a fixed order: Galaxy 1's eleven reals (mass1 velocity-x1
// velocity-y1 velocity-z1 position-x1 position-y1 position-z1 radius1
// angle-x1 angle-y1 angle-z1), Galaxy 2's, epsilon-particle, epsilon-galaxy,
// step, steps, rotation, rings1 rings2, inner-ring1 inner-ring2, random1
// random2, color1 color2, display, distribution, distance, plane, zoom.
std::vector<std::string_view> ParameterNames();

// The ParameterValue index (1..24) of a name among the 24 reals; none for
// the other names (step and zoom are reals but not among the 24).
std::optional<int> RealParameterIndex(std::string_view name);

// Sets one value from its text. Reals take a decimal number (an optional
// sign, an exponent), finite and within a 4-byte real; integers a decimal
// within -32768..32767 (colours 0..15); words one of their choices, in lower
// case: display points|tails, distribution rings|random, distance
// small|great, plane xy|yz|zx. The whole text must be the value. On failure
// nothing changes and `error` holds a one-line message naming the parameter.
bool SetParameter(SimulationParameters& set, float& zoom, std::string_view name, std::string_view value,
                  std::string& error);

// A text in quotes for a one-line message: control characters, the quote
// itself, the backslash and bytes beyond ASCII shown as \xNN.
std::string QuotedText(std::string_view text, char quote = '"');

// The value of a name as text that SetParameter reads back to the same
// value (reals in their shortest exact form); empty for an unknown name.
std::string ParameterText(const SimulationParameters& set, float zoom, std::string_view name);

}  // namespace kd
