// MIDI messages to the engine: notes, the all-notes-off controllers and NRPN parameter changes.
#pragma once

#include <array>
#include <cstdint>

namespace tickwave {

class Synth;

// MIDI channel n (1 to 16) plays engine channel n - 1. Note-on (velocity
// ignored; velocity 0 is a note-off), note-off, CC 120 (all sound off) and
// CC 123 (all notes off) release every note of the channel. A parameter change
// is an NRPN: CC 99 = 0, CC 98 = the ParamId index, CC 6 = value >> 7, CC 38 =
// value & 127; the change is made when CC 38 arrives.
class PluginMidi {
 public:
  explicit PluginMidi(Synth& synth) : synth_(synth) {}

  // One complete channel message of 1 to 3 bytes; anything else is ignored.
  void receive(const uint8_t* bytes, int size);

 private:
  struct Nrpn {
    int msb = 127;  // 127, 127: the null parameter
    int lsb = 127;
    int dataMsb = 0;
  };
  void controlChange(int channel, int controller, int value);

  Synth& synth_;
  std::array<Nrpn, 16> nrpn_{};
};

}  // namespace tickwave
