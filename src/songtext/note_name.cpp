// Note names and note numbers.
#include "songtext/note_name.h"

namespace tickwave {

namespace {

// Semitone of each letter above C, or -1 for any other character.
int letterSemitone(char letter) {
  static constexpr std::string_view bySemitone = "C D EF G A B";
  const size_t at = letter == ' ' ? std::string_view::npos : bySemitone.find(letter);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::optional<uint8_t> parseNoteName(std::string_view text) {
  if (text.size() < 3 || text.size() > 4) return std::nullopt;
  const int semitone = letterSemitone(text[0]);
  if (semitone < 0) return std::nullopt;
  int accidental = 0;
  switch (text[1]) {
    case '-':
      break;
    case '#':
      accidental = 1;
      break;
    case 'b':
      accidental = -1;
      break;
    default:
      return std::nullopt;
  }
  int octave = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    octave = octave * 10 + (text[i] - '0');
  }
  if (text.size() == 4 && text[2] == '0') return std::nullopt;  // no "C-01"
  // Octave 1 starts at note 0 (MIDI 24, C1 in scientific pitch).
  const int note = (octave - 1) * 12 + semitone + accidental;
  if (note < 0 || note > 255) return std::nullopt;
  return static_cast<uint8_t>(note);
}

std::string noteName(uint8_t note) {
  static constexpr const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                            "F#", "G-", "G#", "A-", "A#", "B-"};
  return names[note % 12] + std::to_string(note / 12 + 1);
}

}  // namespace tickwave
