// A MIDI file's messages turned into a song's events.
#include "midi/midi_song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "midi/midi_block.h"
#include "midi/midi_decoder.h"

namespace tickwave {

namespace {

// Stands where the engine stands for MidiBlock: writes each operation down as
// an event of the tick being delivered, and keeps which notes hold a voice as
// the engine does (from a note-on to its note-off). A note-off of a note that
// holds none changes nothing in the engine and is not written.
class SongRecorder {
 public:
  explicit SongRecorder(SongData& song) : song_(song) {}

  int64_t tick = 0;

  void noteOn(int channel, uint8_t note) {
    add(channel, noteOnStream, {note, 0, {0, 0}, 0});
    held_[channel][note] = true;
  }
  void noteOff(int channel, uint8_t note) {
    if (!held_[channel][note]) return;
    add(channel, noteOffStream, {note, 0, {0, 0}, 0});
    held_[channel][note] = false;
  }
  void setParameter(int channel, int index, uint8_t value) {
    add(channel, paramStream, {static_cast<uint8_t>(index), value, {0, 0}, 0});
  }
  bool noteHeld(int channel, uint8_t note) const { return held_[channel][note]; }

 private:
  void add(int channel, int stream, SongEvent e) {
    e.tick = static_cast<int32_t>(tick);
    song_.streams[channel][stream].events.push_back(e);
  }

  SongData& song_;
  std::array<std::array<bool, 256>, midiChannelCount> held_{};  // [channel][note]
};

// The song text stores a tick's note-offs by ascending note; their order is not
// heard, and in that order the song compiles back to the same events.
void sortNoteOffs(SongData& song) {
  for (auto& track : song.streams) {
    std::vector<SongEvent>& offs = track[noteOffStream].events;
    std::stable_sort(offs.begin(), offs.end(), [](const SongEvent& a, const SongEvent& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.data0 < b.data0;
    });
  }
}

std::string checkLimits(const SongData& song, int64_t lastTick) {
  if (lastTick > std::numeric_limits<int32_t>::max()) {
    return "the MIDI file is longer than a song can be (2^31 ticks, about 36 days)";
  }
  for (int t = 0; t < trackCount; ++t) {
    for (const EventStream& s : song.streams[t]) {
      if (s.events.size() > static_cast<size_t>(streamCapacity)) {
        return "channel " + std::to_string(t) + " has more than 50,000 events of one kind";
      }
    }
  }
  return {};
}

}  // namespace

namespace {

// Counts a message of a kind the engine does not hear.
void countDropped(const TimedMidiMessage& m, DroppedMidi& dropped) {
  switch (m.bytes[0] & 0xF0) {
    case 0x90:
      if (m.bytes[2] != 0) ++dropped.velocities;
      break;
    case 0xA0:
    case 0xD0:
      ++dropped.aftertouch;
      break;
    case 0xB0:
      switch (m.bytes[1]) {
        case DataEntryMsb:
        case DataEntryLsb:
        case NrpnLsb:
        case NrpnMsb:
        case RpnLsb:
        case RpnMsb:
        case AllSoundOff:
        case AllNotesOff:
          break;
        default:
          ++dropped.otherControllers;
      }
      break;
    case 0xC0:
      ++dropped.programChanges;
      break;
    case 0xE0:
      ++dropped.pitchBends;
      break;
    default:
      break;
  }
}

}  // namespace

MidiSong songFromMidi(const MidiFileEvents& file, const SongData& instruments) {
  MidiSong result;
  result.song.params = instruments.params;
  result.song.names = instruments.names;
  result.dropped.sysex = file.sysex;
  SongRecorder recorder(result.song);
  MidiDecoder decoder;
  // Large: fixed storage for one block's actions and the carried note-offs.
  auto block = std::make_unique<MidiBlock>();
  int64_t blockTick = file.messages.empty() ? 0 : file.messages.front().tick;
  for (const TimedMidiMessage& m : file.messages) {
    // Deliver the pending block, and the note-offs it carries, up to this tick.
    while (m.tick > blockTick) {
      if (!block->busy()) {
        blockTick = m.tick;
        break;
      }
      recorder.tick = blockTick++;
      block->deliver(recorder);
    }
    const uint8_t type = m.bytes[0] & 0xF0;
    if (type == 0x90 && m.bytes[2] != 0 && m.bytes[1] < midiNoteOffset) ++result.lowNotes;
    countDropped(m, result.dropped);
    MidiAction action;
    if (!decoder.decode(m.bytes, m.size, action)) continue;
    if (!m.onGrid) ++result.offGrid;
    block->add(action);
  }
  while (block->busy()) {
    recorder.tick = blockTick++;
    block->deliver(recorder);
  }
  sortNoteOffs(result.song);
  result.error = checkLimits(result.song, blockTick);
  return result;
}

namespace {

// Frames at 44,100 Hz in a tick and in a millisecond.
constexpr double tickFrames = 64.0;
constexpr double msFrames = 44.1;

// Moves every event of the song to the start of the row it falls in or the
// next one.
void raiseToRows(SongData& song, int64_t rowTicks) {
  for (auto& track : song.streams) {
    for (EventStream& stream : track) {
      for (SongEvent& e : stream.events) {
        e.tick = static_cast<int32_t>((e.tick + rowTicks - 1) / rowTicks * rowTicks);
      }
    }
  }
}

}  // namespace

MidiSong songOnRows(const MidiFileEvents& file, const SongData& instruments, int64_t rowTicks) {
  MidiFileEvents rows = file;
  const int64_t quarter = file.ticksPerQuarter;
  double maxShift = 0;  // frames
  int offSixteenths = 0;
  for (TimedMidiMessage& m : rows.messages) {
    const int64_t row = (8 * m.midiTick + quarter) / (2 * quarter);
    m.tick = row * rowTicks;
    m.onGrid = true;
    if (4 * m.midiTick % quarter != 0) {
      ++offSixteenths;
      continue;
    }
    maxShift = std::max(maxShift, std::abs(static_cast<double>(m.tick) * tickFrames - m.frames));
  }
  MidiSong result = songFromMidi(rows, instruments);
  if (!result.ok()) return result;
  raiseToRows(result.song, rowTicks);
  sortNoteOffs(result.song);
  result.maxShiftMs = maxShift / msFrames;
  result.offSixteenths = offSixteenths;
  return result;
}

}  // namespace tickwave
