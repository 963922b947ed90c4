// MIDI messages of the plugin tests: a three-byte message at frame 0, and the four controllers
// of one parameter change by NRPN (CC 99 and 98 name the parameter, CC 6 and 38 carry the value's
// high and low seven bits).
#pragma once

#include <array>
#include <cstdint>

#include "plugin/plugin_engine.h"

namespace tickwave::testing {

inline TimedMidi midiMessage(int status, int data1, int data2) {
  TimedMidi m;
  m.size = 3;
  m.bytes[0] = static_cast<uint8_t>(status);
  m.bytes[1] = static_cast<uint8_t>(data1);
  m.bytes[2] = static_cast<uint8_t>(data2);
  return m;
}

inline std::array<TimedMidi, 4> nrpnChange(int channel, int param, int value) {
  const int cc = 0xB0 | channel;
  return {midiMessage(cc, 99, 0), midiMessage(cc, 98, param), midiMessage(cc, 6, value >> 7),
          midiMessage(cc, 38, value & 127)};
}

}  // namespace tickwave::testing
