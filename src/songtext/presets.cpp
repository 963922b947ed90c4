// The preset library built into the program, and the small song that auditions a preset.
#include "songtext/presets.h"

#include "preset_library.h"
#include "songtext/diagnostics.h"
#include "songtext/note_name.h"
#include "songtext/song_parser.h"

namespace tickwave {

const std::vector<PresetDef>& builtinPresets() {
  // The library holds preset blocks only, so reading it never asks for a
  // preset itself; a test holds it free of errors.
  static const std::vector<PresetDef> presets = [] {
    Diagnostics diagnostics("presets.twsong");
    const std::string_view text(reinterpret_cast<const char*>(presetLibrary), presetLibrary_size);
    return parseSongText(text, diagnostics).presets;
  }();
  return presets;
}

const PresetDef* findBuiltinPreset(std::string_view name) {
  for (const PresetDef& preset : builtinPresets()) {
    if (preset.name == name) return &preset;
  }
  return nullptr;
}

std::string presetAuditionSong(const PresetDef& preset) {
  std::string text = "tickwave song 1\n";
  text += "# The preset \"" + preset.name + "\" alone";
  if (!preset.description.empty()) text += ": " + preset.description;
  text += "\ntempo 128 bpm\n\n";
  text += "instrument 0 preset " + preset.name + "\nend\n\n";
  text += "track 0\n  " + noteName(preset.note) + ":" + std::to_string(preset.rows) + "\nend\n";
  return text;
}

}  // namespace tickwave
