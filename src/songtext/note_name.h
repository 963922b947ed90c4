// Note names: note number n is the pitch of MIDI note n + 24, so note 45 is A-4 at 440 Hz.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tickwave {

// Tracker-style names in scientific pitch: a letter A to G, then '-' (natural),
// '#' (sharp) or 'b' (flat), then the octave. C-1 is note 0, A-4 is note 45,
// D#22 is note 255; B#3 is C-4 and Cb4 is B-3. Nothing else is a note name.
std::optional<uint8_t> parseNoteName(std::string_view text);

// The name with '-' or '#' ("C-1", "F#3"), for every note 0 to 255.
std::string noteName(uint8_t note);

}  // namespace tickwave
