// MIDI messages to the engine: notes, the all-notes-off controllers and NRPN parameter changes.
#include "plugin/plugin_midi.h"

#include "synth/synth.h"

namespace tickwave {

// Only messages of at least three bytes go on. The channel comes from the status byte's low four
// bits, and both data bytes are masked to seven bits.
void PluginMidi::receive(const uint8_t* bytes, int size) {
  if (size < 3) return;
  const int status = bytes[0] & 0xF0;
  const int channel = bytes[0] & 0x0F;
  const uint8_t data1 = bytes[1] & 0x7F;
  const uint8_t data2 = bytes[2] & 0x7F;
  switch (status) {
    case 0x90:
      if (data2 == 0) {
        synth_.noteOff(channel, data1);
      } else {
        synth_.noteOn(channel, data1);
      }
      break;
    case 0x80:
      synth_.noteOff(channel, data1);
      break;
    case 0xB0:
      controlChange(channel, data1, data2);
      break;
    default:
      break;
  }
}

void PluginMidi::controlChange(int channel, int controller, int value) {
  Nrpn& n = nrpn_[channel];
  switch (controller) {
    case 99:
      n.msb = value;
      break;
    case 98:
      n.lsb = value;
      break;
    case 6:
      n.dataMsb = value;
      break;
    case 38: {
      // Joins the kept CC 6 byte with this CC 38 byte. For example, dataMsb 1 and value 44 give 1
      // << 7 | 44 = 172. The change is made only when the parameter MSB is 0 and the value fits a
      // byte, so dataMsb 2 (256 or more) is ignored.
      const int full = n.dataMsb << 7 | value;
      if (n.msb == 0 && full <= 255)
        synth_.setParameter(channel, n.lsb, static_cast<uint8_t>(full));
      break;
    }
    case 120:
    case 123:
      // Every one of the 128 note numbers on the channel gets its own noteOff.
      for (int note = 0; note < 128; ++note) synth_.noteOff(channel, static_cast<uint8_t>(note));
      break;
    default:
      break;
  }
}

}  // namespace tickwave
