// The plugin's whole-instrument presets, which hosts list as programs (VST3) and presets (LV2):
// sixteen instrument blocks under a name.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "song/param_id.h"

namespace tickwave {

struct PluginProgram {
  std::string name;
  std::array<InstrumentParams, 16> channels;
};

// "Defaults" (every channel at defaultParams), "Built-in song" (its sixteen instruments) and
// "Starter kit" (drums on channels 0 to 3, basses on 4 and 5, then pads, chords, leads and
// effects from the preset library). Built once; allocates.
const std::vector<PluginProgram>& pluginPrograms();

}  // namespace tickwave
