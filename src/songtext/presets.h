// The preset library built into the program, and the small song that auditions a preset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "songtext/song_syntax.h"

namespace tickwave {

// The presets of assets/presets.twsong, in the order written; read once.
const std::vector<PresetDef>& builtinPresets();

// The library's preset of that name, or nullptr.
const PresetDef* findBuiltinPreset(std::string_view name);

// A song text that plays the preset's note once on channel 0, at 128 BPM.
std::string presetAuditionSong(const PresetDef& preset);

}  // namespace tickwave
