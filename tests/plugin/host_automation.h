// A song's notes sent to a plugin as MIDI and its parameter changes as host automation at their
// frames, in host blocks of one size: how a host plays back a track's automation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "song/param_id.h"
#include "support/song_builder.h"

namespace tickwave::testing {

// A parameter change of a song, as the host's automation of that parameter.
struct HostChange {
  int channel = 0;
  ParamId id = ParamId::Reserved;
  uint8_t value = 0;
  int32_t tick = 0;
};

// How a song's parameter changes reach the plugin: as host automation, or as the NRPN
// controllers `tickwave export` writes, at the same frames.
enum class ChangesAs { Automation, Nrpn };

// Plays length frames of the song (whose changes are the given ones) and returns them
// interleaved; each block's notes and automation points go to the host in frame order.
template <typename Host>
std::vector<float> playedWithAutomation(Host& host, const std::vector<uint8_t>& image,
                                        const std::vector<HostChange>& changes, int64_t length,
                                        int64_t block, ChangesAs as = ChangesAs::Automation) {
  const auto midi = songAsMidi(image, length / 64);
  std::vector<MidiAtFrame> notes;
  for (const MidiAtFrame& m : *midi) {
    // As automation the changes are not sent as controllers.
    if (as == ChangesAs::Nrpn || (m.bytes[0] & 0xE0) == 0x80) notes.push_back(m);
  }
  std::vector<float> out;
  size_t nextNote = 0;
  size_t nextChange = as == ChangesAs::Automation ? 0 : changes.size();
  for (int64_t pos = 0; pos < length; pos += block) {
    const int64_t end = std::min(pos + block, length);
    for (;;) {
      const int64_t noteFrame = nextNote < notes.size() ? notes[nextNote].frame : end;
      const int64_t changeFrame =
          nextChange < changes.size() ? int64_t{changes[nextChange].tick} * 64 : end;
      if (std::min(noteFrame, changeFrame) >= end) break;
      if (changeFrame <= noteFrame) {
        const HostChange& c = changes[nextChange++];
        host.parameter(static_cast<uint32_t>(changeFrame - pos),
                       static_cast<uint32_t>(c.channel * paramCount + static_cast<int>(c.id)),
                       c.value);
      } else {
        host.midi(static_cast<uint32_t>(noteFrame - pos), notes[nextNote++].bytes);
      }
    }
    if (!host.process(static_cast<uint32_t>(end - pos), out)) break;
  }
  return out;
}

// A note on channel 2 from tick 0 to 200 with the changes at ticks 16, 40 and 41, two of them
// of one parameter, and the song that holds them.
inline std::vector<HostChange> automationInsideBlocks() {
  return {{2, ParamId::LowpassCutoff, 30, 16},
          {2, ParamId::ChannelPan, 0, 40},
          {2, ParamId::LowpassCutoff, 90, 41}};
}
inline std::vector<uint8_t> automatedSong(const std::vector<HostChange>& changes) {
  SongBuilder song;
  song.note(2, 50, 0, 200);
  for (const HostChange& c : changes) song.change(c.channel, c.id, c.value, c.tick);
  return song.image();
}

// At host rates other than 44,100 Hz: the song of automationInsideBlocks played at 48 and 96 kHz
// in 256- and 37-frame blocks split at its points, transport playing, once with its changes as
// automation and once as NRPN, each through a host newHost() makes; the first case whose two
// outputs differ, or "" when none does.
template <typename NewHost>
std::string automationAgainstNrpn(NewHost newHost) {
  const auto changes = automationInsideBlocks();
  const std::vector<uint8_t> image = automatedSong(changes);
  const int64_t length = 15'000;
  for (const double rate : {48'000.0, 96'000.0}) {
    for (const int64_t block : {256, 37}) {
      std::vector<float> played[2];
      for (const auto as : {ChangesAs::Automation, ChangesAs::Nrpn}) {
        auto host = newHost();
        if (!host->loaded() || !host->activate(rate, 4'096)) return "the plugin did not start";
        host->transport(true, 0);
        played[static_cast<int>(as)] =
            playedWithAutomation(*host, image, changes, length, block, as);
      }
      if (firstDifference(played[0], played[1]) != -1) {
        return std::to_string(static_cast<int>(rate)) + " Hz, " + std::to_string(block) +
               "-frame blocks: from frame " + std::to_string(firstDifference(played[0], played[1]));
      }
    }
  }
  return "";
}

}  // namespace tickwave::testing
