// A song's events as the MIDI messages a host would send the instrument plugin.
#include "support/song_midi.h"

#include "core/engine_block.h"
#include "song/sequencer.h"
#include "song/song_image_layout.h"
#include "song/song_reader.h"

namespace tickwave::testing {

namespace {

MidiAtFrame message(int64_t frame, int status, int data1, int data2) {
  MidiAtFrame m;
  m.frame = frame;
  m.bytes[0] = static_cast<uint8_t>(status);
  m.bytes[1] = static_cast<uint8_t>(data1);
  m.bytes[2] = static_cast<uint8_t>(data2);
  return m;
}

}  // namespace

// The reader starts at the counts table, past the parameter blocks and names; each tick is visited
// once, skipTo moves the sequencer there, and every event due is drained before the next tick.
std::optional<std::vector<MidiAtFrame>> songAsMidi(const std::vector<uint8_t>& image,
                                                   int64_t ticks) {
  Sequencer sequencer;
  SongReader reader{image.data() + countsOffset};
  sequencer.loadEvents(reader);
  sequencer.start();
  std::vector<MidiAtFrame> out;
  // Shared by all channels: note-offs alternate in delivery order, the first as 0x80 with velocity
  // 64, the second as note-on with velocity 0.
  bool zeroVelocityOff = false;
  for (int64_t tick = 0; tick < ticks; ++tick) {
    sequencer.skipTo(tick);
    const int64_t frame = tick * blockFrames;
    DueEvent e;
    while (sequencer.nextDueEvent(e)) {
      const int channel = e.track;
      const int key = e.data0 + midiNoteOffset;
      switch (e.kind) {
        case EventKind::NoteOn:
          // One event that MIDI cannot carry drops the whole result, not just that event.
          if (key > 127) return std::nullopt;
          out.push_back(message(frame, 0x90 | channel, key, 100));
          break;
        case EventKind::NoteOff:
          if (key > 127) return std::nullopt;
          out.push_back(zeroVelocityOff ? message(frame, 0x90 | channel, key, 0)
                                        : message(frame, 0x80 | channel, key, 64));
          zeroVelocityOff = !zeroVelocityOff;
          break;
        case EventKind::ParamChange:
          if (e.data0 > 127) return std::nullopt;
          out.push_back(message(frame, 0xB0 | channel, 99, 0));
          out.push_back(message(frame, 0xB0 | channel, 98, e.data0));
          // The value is split as in MidiFileBuilder::nrpn: 200 gives CC 6 = 1 and CC 38 = 72.
          out.push_back(message(frame, 0xB0 | channel, 6, e.data1 >> 7));
          out.push_back(message(frame, 0xB0 | channel, 38, e.data1 & 127));
          break;
      }
    }
  }
  return out;
}

// Everything before namesOffset: the parameter blocks alone.
std::vector<uint8_t> songParams(const std::vector<uint8_t>& image) {
  return {image.begin(), image.begin() + namesOffset};
}

}  // namespace tickwave::testing
