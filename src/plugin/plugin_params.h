// The plugin's host parameters: every byte of the sixteen instrument blocks (736), then the
// editor's mixer: a level meter per channel and the muted and soloed channels.
#pragma once

#include <string>

#include "fast/synth.h"
#include "song/param_id.h"

namespace tickwave {

// Parameter index = channel * 46 + ParamId index; values are whole numbers 0 to 255.
inline constexpr int pluginParamCount = channelCount * paramCount;
inline constexpr int pluginParamMax = 255;

// The mixer's parameters, after the instruments', hidden from hosts' lists: the muted and the
// soloed channels as bit masks (bit c: channel c), saved with the project like any parameter;
// channel c's level (an output, linear peak) at pluginLevelParam + c. Soloed channels, when
// there are any, are the ones heard; otherwise every channel not muted.
// The inputs come before the outputs, as LV2 preset writers expect.
inline constexpr int pluginMutedParam = pluginParamCount;
inline constexpr int pluginSoloedParam = pluginMutedParam + 1;
inline constexpr int pluginLevelParam = pluginSoloedParam + 1;
inline constexpr int pluginAllParamCount = pluginLevelParam + channelCount;

inline ChannelMask heardChannelsOf(ChannelMask muted, ChannelMask soloed) {
  return soloed != 0 ? soloed : static_cast<ChannelMask>(~muted);
}

inline int paramChannel(int index) {
  return index / paramCount;
}
inline int paramIndexInBlock(int index) {
  return index % paramCount;
}

// Whether a host may automate the parameter. Not the wave-shape bytes (Waveform, Harmonic1 to 4):
// they shape the channel's wave tables, which a song builds when its instruments load, and a
// song's changes of them during playback are not heard, so automation could not carry them.
inline bool pluginParamAutomatable(int index) {
  const auto id = static_cast<ParamId>(paramIndexInBlock(index));
  return id != ParamId::Waveform && (id < ParamId::Harmonic1 || id > ParamId::Harmonic4);
}

// "Channel 3 LowpassCutoff": channels counted from 1, as MIDI counts them.
inline std::string pluginParamName(int index) {
  return "Channel " + std::to_string(paramChannel(index) + 1) + " " +
         std::string(paramNames[paramIndexInBlock(index)]);
}

// "ch3_LowpassCutoff": the symbol a host may store; letters, digits and underscores.
inline std::string pluginParamSymbol(int index) {
  return "ch" + std::to_string(paramChannel(index) + 1) + "_" +
         std::string(paramNames[paramIndexInBlock(index)]);
}

}  // namespace tickwave
