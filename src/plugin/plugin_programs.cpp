/*
 * Builds the three whole-instrument programs on the first call to pluginPrograms. Each fills
 * sixteen channel blocks: from defaultParams, from the decoded built-in song image, or by looking
 * up the starter kit's names in the built-in preset library.
 */
#include "plugin/plugin_programs.h"

#include <array>
#include <string_view>

#include "assets.h"
#include "songtext/presets.h"
#include "songtext/song_image_codec.h"

namespace tickwave {

namespace {

// The starter kit's channels, from the preset library: a drum kit first, as a tracker song
// lays one out.
constexpr std::array<std::string_view, 16> starterKit = {
    "kick", "snare", "closed-hat", "open-hat", "bass",     "sub-bass", "pad",   "gate-chords",
    "lead", "pluck", "bell",       "organ",    "fm-pluck", "tom",      "crash", "riser",
};

PluginProgram defaults() {
  PluginProgram p{"Defaults", {}};
  p.channels.fill(defaultParams);
  return p;
}

PluginProgram builtinSongInstruments() {
  const SongData song = decodeSongImage(builtinSong, builtinSong_size);
  PluginProgram p{"Built-in song", {}};
  // Only the song's parameter blocks are copied; its instrument names are not, since a program
  // holds none.
  for (size_t c = 0; c < p.channels.size(); ++c) p.channels[c] = song.params[c];
  return p;
}

PluginProgram starter() {
  PluginProgram p{"Starter kit", {}};
  for (size_t c = 0; c < p.channels.size(); ++c) {
    const PresetDef* preset = findBuiltinPreset(starterKit[c]);
    // A kit name the library does not find leaves that channel at defaultParams instead of failing
    // the program.
    p.channels[c] = preset ? preset->params : defaultParams;
  }
  return p;
}

}  // namespace

const std::vector<PluginProgram>& pluginPrograms() {
  // A function-local static: built once on the first call and handed back by reference on every
  // later call.
  static const std::vector<PluginProgram> programs = {defaults(), builtinSongInstruments(),
                                                      starter()};
  return programs;
}

}  // namespace tickwave
