// A standard MIDI file read into channel messages on the engine's tick grid.
#include "midi/midi_file.h"

#include <mfmidi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/engine_block.h"
#include "midi/event_block.h"
#include "midi/midi_file_check.h"

namespace tickwave {

namespace {

// Times in frames are kept as exact fractions: a tempo of T microseconds per
// quarter note and a division of D ticks per quarter make each MIDI tick
// T * 441 / (D * 10,000) frames at 44,100 Hz.
__extension__ typedef __int128 Wide;  // a GCC and Clang type; pedantic mode asks for the marker

constexpr int defaultTempo = 500'000;  // microseconds per quarter note: 120 BPM

struct StoredMessage {
  int64_t midiTick;
  int track;
  TimedMidiMessage message;
};

struct TempoChange {
  int64_t midiTick;
  int microsPerQuarter;
};

// portSMF's reader calls back per track and message; this collects them.
class Collector : public Midifile_reader {
 public:
  explicit Collector(const std::string& bytes) : bytes_(bytes) {}

  std::vector<StoredMessage> messages;
  std::vector<TempoChange> tempos;
  int format = 0;
  int division = 0;
  int sysex = 0;  // system-exclusive messages, which are not heard
  std::string error;
  bool failed() const { return midifile_error != 0 || !error.empty(); }

 protected:
  void* Mf_malloc(size_t size) override { return std::malloc(size); }
  void Mf_free(void* obj, size_t) override { std::free(obj); }
  int Mf_getc() override {
    return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : EOF;
  }
  void Mf_error(char* message) override {
    if (error.empty()) error = message;
  }
  void Mf_header(int f, int, int d) override {
    format = f;
    division = d;
  }
  void Mf_starttrack() override { ++track_; }
  void Mf_on(int chan, int c1, int c2) override { add(0x90, chan, c1, c2, 3); }
  void Mf_off(int chan, int c1, int c2) override { add(0x80, chan, c1, c2, 3); }
  void Mf_pressure(int chan, int c1, int c2) override { add(0xA0, chan, c1, c2, 3); }
  void Mf_controller(int chan, int c1, int c2) override { add(0xB0, chan, c1, c2, 3); }
  void Mf_pitchbend(int chan, int c1, int c2) override { add(0xE0, chan, c1, c2, 3); }
  void Mf_program(int chan, int c1) override { add(0xC0, chan, c1, 0, 2); }
  void Mf_chanpressure(int chan, int c1) override { add(0xD0, chan, c1, 0, 2); }
  void Mf_tempo(int micros) override { tempos.push_back({Mf_currtime, micros}); }
  // The rest of a file (names, signatures, system exclusive) is not heard.
  void Mf_endtrack() override {}
  void Mf_chanprefix(int) override {}
  void Mf_portprefix(int) override {}
  void Mf_eot() override {}
  void Mf_sysex(int, unsigned char*) override { ++sysex; }
  void Mf_arbitrary(int, unsigned char*) override {}
  void Mf_metamisc(int, int, unsigned char*) override {}
  void Mf_seqnum(int) override {}
  void Mf_smpte(int, int, int, int, int) override {}
  void Mf_timesig(int, int, int, int) override {}
  void Mf_keysig(int, int) override {}
  void Mf_sqspecific(int, unsigned char*) override {}
  void Mf_text(int, int, unsigned char*) override {}

 private:
  void add(int type, int chan, int c1, int c2, int size) {
    StoredMessage m{Mf_currtime, track_, {}};
    m.message.bytes[0] = static_cast<uint8_t>(type | chan);
    m.message.bytes[1] = static_cast<uint8_t>(c1);
    m.message.bytes[2] = static_cast<uint8_t>(c2);
    m.message.size = size;
    messages.push_back(m);
  }

  const std::string& bytes_;
  size_t next_ = 0;
  int track_ = -1;
};

// Frames since the start as numerator / denominator.
struct FrameTime {
  Wide numerator;
  Wide denominator;
};

// Places a message at its nearest frame (halves later), where a host playing
// the file puts it, and from there at the block the plugin would play it in
// (eventBlock); says whether that frame starts a tick.
void place(const FrameTime& t, TimedMidiMessage& m) {
  const Wide n = t.numerator;
  const Wide d = t.denominator;
  const auto nearestFrame = static_cast<int64_t>((2 * n + d) / (2 * d));
  m.tick = eventBlock(nearestFrame);
  m.frames = static_cast<double>(n) / static_cast<double>(d);
  m.onGrid = nearestFrame % blockFrames == 0;
}

// Metrical time: the tempo map, in order, with the last change at a tick winning.
void placeByTempo(std::vector<StoredMessage>& messages, std::vector<TempoChange> tempos,
                  int division) {
  std::stable_sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) {
    return a.midiTick < b.midiTick;
  });
  const Wide denominator = static_cast<Wide>(division) * 10'000;
  Wide numerator = 0;  // at midiTick `at`
  int64_t at = 0;
  int tempo = defaultTempo;
  size_t nextTempo = 0;
  for (StoredMessage& m : messages) {
    while (nextTempo < tempos.size() && tempos[nextTempo].midiTick <= m.midiTick) {
      numerator += static_cast<Wide>(tempos[nextTempo].midiTick - at) * tempo * 441;
      at = tempos[nextTempo].midiTick;
      tempo = tempos[nextTempo].microsPerQuarter;
      ++nextTempo;
    }
    place({numerator + static_cast<Wide>(m.midiTick - at) * tempo * 441, denominator}, m.message);
  }
}

// SMPTE time: frames per second (29 is 30,000 / 1,001) times ticks per frame.
void placeBySmpte(std::vector<StoredMessage>& messages, int framesPerSecond, int ticksPerFrame) {
  const bool dropFrame = framesPerSecond == 29;
  const Wide rateNumerator = dropFrame ? 30'000 : framesPerSecond;
  const Wide rateDenominator = dropFrame ? 1'001 : 1;
  for (StoredMessage& m : messages) {
    place({static_cast<Wide>(m.midiTick) * 44'100 * rateDenominator, rateNumerator * ticksPerFrame},
          m.message);
  }
}

// The tempo in force from the file's start: its earliest change (the last one
// stored at that tick), or 120 BPM.
int firstTempo(const std::vector<TempoChange>& tempos) {
  const TempoChange* first = nullptr;
  for (const TempoChange& t : tempos)
    if (first == nullptr || t.midiTick <= first->midiTick) first = &t;
  return first == nullptr ? defaultTempo : first->microsPerQuarter;
}

}  // namespace

bool readMidiFile(const std::string& bytes, MidiFileEvents& out, std::string& error) {
  if (!checkMidiMetaEvents(bytes, error)) return false;
  Collector collector(bytes);
  collector.midifile();
  collector.finalize();
  if (collector.failed()) {
    error = "not a readable MIDI file (" + collector.error + ")";
    return false;
  }
  if (collector.format > 1) {
    error = "a format 2 MIDI file (independent sequences) cannot be imported";
    return false;
  }
  std::vector<StoredMessage>& messages = collector.messages;
  std::stable_sort(messages.begin(), messages.end(),
                   [](const StoredMessage& a, const StoredMessage& b) {
                     return a.midiTick != b.midiTick ? a.midiTick < b.midiTick : a.track < b.track;
                   });
  const int division = collector.division;
  if (division & 0x8000) {
    const int framesPerSecond = 256 - (division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (ticksPerFrame == 0 || (framesPerSecond != 24 && framesPerSecond != 25 &&
                               framesPerSecond != 29 && framesPerSecond != 30)) {
      error = "the MIDI file's SMPTE division is not valid";
      return false;
    }
    placeBySmpte(messages, framesPerSecond, ticksPerFrame);
  } else {
    if (division == 0) {
      error = "the MIDI file's division is 0 ticks per quarter note";
      return false;
    }
    for (const TempoChange& t : collector.tempos) {
      if (t.microsPerQuarter <= 0) {
        error = "the MIDI file has a tempo of 0";
        return false;
      }
    }
    placeByTempo(messages, collector.tempos, division);
    out.ticksPerQuarter = division;
    out.microsPerQuarter = firstTempo(collector.tempos);
  }
  out.messages.clear();
  out.messages.reserve(messages.size());
  for (const StoredMessage& m : messages) {
    out.messages.push_back(m.message);
    out.messages.back().midiTick = m.midiTick;
  }
  out.sysex = collector.sysex;
  return true;
}

}  // namespace tickwave
