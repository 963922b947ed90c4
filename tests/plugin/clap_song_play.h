// A song played through a plugin as a host plays it: its instruments loaded as the plugin's
// state, its events sent as MIDI, in host blocks of a plan. Hosts: ClapHost, Vst3Host.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/clap_host.h"
#include "plugin/host_songs.h"

namespace tickwave::testing {

// The framework's state (the same bytes in CLAP and VST3) holding only the instruments' text:
// its state section, keys and values each ended by a zero byte, and the terminator.
inline std::string dpfState(const std::string& instruments) {
  using namespace std::string_literals;
  return "__dpf_state_begin__\0instruments\0"s + instruments + "\0__dpf_state_end__\0\xfe"s;
}

// Plays frames of the song and returns them interleaved; empty when the
// plugin refuses the state.
template <typename Host>
std::vector<float> playedInHost(Host& host, const std::vector<uint8_t>& image, int64_t frames,
                                const BlockPlan& plan) {
  const auto midi = songAsMidi(image, frames / 64 + 1);
  if (!host.loadState(dpfState(instrumentsText(image)))) return {};
  return playedAfterLoad(host, *midi, frames, plan);
}

// Plays frames of the song, whose messages are given, with the instruments already loaded.
template <typename Host>
std::vector<float> playedAfterLoad(Host& host, const std::vector<MidiAtFrame>& midi, int64_t frames,
                                   const BlockPlan& plan) {
  std::vector<float> out;
  size_t next = 0;
  size_t call = 0;
  for (int64_t pos = 0; pos < frames;) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(planBlock(plan, call++), frames - pos));
    for (; next < midi.size() && midi[next].frame < pos + n; ++next) {
      host.midi(static_cast<uint32_t>(midi[next].frame - pos), midi[next].bytes);
    }
    if (!host.process(n, out)) break;
    pos += n;
  }
  return out;
}

// As a host bounces a song after it ran the plugin for a while: preRoll frames with the
// transport stopped, then the song from song position 0 with the transport playing. The
// pre-roll's output is not returned.
template <typename Host>
std::vector<float> playedAfterPreRoll(Host& host, const std::vector<uint8_t>& image, int64_t frames,
                                      const BlockPlan& plan, uint32_t preRoll) {
  const auto midi = songAsMidi(image, frames / 64 + 1);
  if (!host.loadState(dpfState(instrumentsText(image)))) return {};
  std::vector<float> before;
  host.transport(false, 0);
  host.process(preRoll, before);
  host.transport(true, 0);
  return playedAfterLoad(host, *midi, frames, plan);
}

}  // namespace tickwave::testing
