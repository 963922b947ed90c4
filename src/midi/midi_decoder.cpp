// Reads MIDI channel messages into engine actions.
#include "midi/midi_decoder.h"

#include <algorithm>

#include "song/param_id.h"

namespace tickwave {

namespace {

constexpr uint8_t noteOffStatus = 0x80;
constexpr uint8_t noteOnStatus = 0x90;
constexpr uint8_t controlChangeStatus = 0xB0;

}  // namespace

bool MidiDecoder::decode(const uint8_t* message, int size, MidiAction& out) {
  if (size < 3 || message[0] < 0x80 || message[0] >= 0xF0) return false;
  const uint8_t type = message[0] & 0xF0;
  const int channel = message[0] & 0x0F;
  const uint8_t data1 = message[1] & 0x7F;
  const uint8_t data2 = message[2] & 0x7F;
  out.channel = static_cast<uint8_t>(channel);
  if (type == controlChangeStatus) return controlChange(channel, data1, data2, out);
  if (type != noteOnStatus && type != noteOffStatus) return false;
  if (data1 < midiNoteOffset) return false;
  out.data0 = static_cast<uint8_t>(data1 - midiNoteOffset);
  out.data1 = 0;
  // A note-on of velocity 0 is a note-off; other velocities are not heard.
  const bool on = type == noteOnStatus && data2 != 0;
  out.kind = on ? MidiActionKind::NoteOn : MidiActionKind::NoteOff;
  return true;
}

bool MidiDecoder::controlChange(int channel, uint8_t controller, uint8_t value, MidiAction& out) {
  Selection& s = selections_[channel];
  switch (controller) {
    case NrpnMsb:
      s.numberMsb = value;
      s.dataMsb = 0;
      return false;
    case NrpnLsb:
      s.numberLsb = value;
      s.dataMsb = 0;
      return false;
    case RpnMsb:
    case RpnLsb:
      // A registered number takes the data entry away from the parameters.
      s = Selection{};
      return false;
    case DataEntryMsb:
      s.dataMsb = value;
      return false;
    case DataEntryLsb:
      if (s.numberMsb != 0 || s.numberLsb < 1 || s.numberLsb >= paramCount) return false;
      out.kind = MidiActionKind::ParamChange;
      out.data0 = static_cast<uint8_t>(s.numberLsb);
      out.data1 = static_cast<uint8_t>(std::min(s.dataMsb * 128 + value, 255));
      return true;
    case AllSoundOff:
    case AllNotesOff:
      // Sound off is all notes off: the voices release and the echoes and the
      // reverb ring out, as after a song's note-offs. A cut to silence has no
      // song event that could write it down.
      out.kind = MidiActionKind::AllNotesOff;
      out.data0 = 0;
      out.data1 = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace tickwave
