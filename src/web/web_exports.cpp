// The functions the WebAssembly module exports to tickwave.mjs: the song text
// compiler and decompiler, the built-in song and presets, and the player. A
// result that is text or bytes is left in one buffer for the caller to copy out
// (tw_result_data, tw_result_size) before the next call. Frames cross as
// doubles, which hold every frame count exactly (below 2^53).
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "assets.h"
#include "builtin_song_text.h"
#include "song/song_reader.h"
#include "songtext/presets.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"
#include "web/web_levels.h"
#include "web/web_player.h"

using tickwave::WebPlayer;

namespace {

std::string result;           // the last call's text or bytes
std::string warnings;         // the last compile's warnings, one a line
tickwave::SongTiming timing;  // where the last text compiled has its bars

// The diagnostics as `tickwave compile` prints them, one a line.
std::string diagnosticLines(const std::vector<tickwave::CompileError>& errors) {
  std::string lines;
  for (const tickwave::CompileError& e : errors) lines += e.toString() + "\n";
  return lines;
}

}  // namespace

#define TW_EXPORT extern "C" __attribute__((used, visibility("default")))

TW_EXPORT const char* tw_result_data() {
  return result.data();
}

TW_EXPORT size_t tw_result_size() {
  return result.size();
}

TW_EXPORT const char* tw_warnings_data() {
  return warnings.data();
}

TW_EXPORT size_t tw_warnings_size() {
  return warnings.size();
}

// 1: the text compiled, the result is the song image and the warnings are set;
// 0: the result is the errors, `file:line:column: message`, one a line.
TW_EXPORT int tw_compile(const char* text, size_t size, const char* fileName) {
  warnings.clear();
  try {
    const tickwave::CompileResult compiled =
        tickwave::compileSongText(std::string_view(text, size), fileName);
    if (!compiled.ok()) {
      result = diagnosticLines(compiled.errors);
      return 0;
    }
    const std::vector<uint8_t> image = tickwave::encodeSongImage(compiled.song);
    result.assign(image.begin(), image.end());
    warnings = diagnosticLines(compiled.warnings);
    timing = compiled.timing;
    return 1;
  } catch (const std::bad_alloc&) {
    result = std::string(fileName) + ": out of memory\n";
    return 0;
  }
}

// The song frame at which a bar (counted from 1) of the last text compiled starts;
// -1 for a text without rows.
TW_EXPORT double tw_bar_frame(double bar) {
  if (!timing.hasRows()) return -1;
  return static_cast<double>(timing.tickOfBar({static_cast<int64_t>(bar), 1}) *
                             tickwave::blockFrames);
}

// 1: the result is the image as a song text that compiles back to the same
// bytes; 0: the result is why the image was refused.
TW_EXPORT int tw_decompile(const uint8_t* image, size_t size) {
  try {
    const std::string problem = tickwave::checkSongImage(image, size);
    if (!problem.empty()) {
      result = "not a song image: " + problem;
      return 0;
    }
    result = tickwave::decompileSong(tickwave::decodeSongImage(image, size));
    return 1;
  } catch (const std::bad_alloc&) {
    result = "out of memory";
    return 0;
  }
}

// The built-in song: its image and its text.
TW_EXPORT const uint8_t* tw_builtin_song(size_t* size) {
  *size = tickwave::builtinSong_size;
  return tickwave::builtinSong;
}

TW_EXPORT const uint8_t* tw_builtin_song_text(size_t* size) {
  *size = tickwave::builtinSongText_size;
  return tickwave::builtinSongText;
}

TW_EXPORT int tw_preset_count() {
  return static_cast<int>(tickwave::builtinPresets().size());
}

// The result: the preset's name, a tab, its description.
TW_EXPORT void tw_preset_name(int index) {
  const tickwave::PresetDef& preset = tickwave::builtinPresets()[index];
  result = preset.name + "\t" + preset.description;
}

// The result: a song text that plays the preset's note once.
TW_EXPORT void tw_preset_song(int index) {
  result = tickwave::presetAuditionSong(tickwave::builtinPresets()[index]);
}

TW_EXPORT WebPlayer* tw_player_create() {
  return new (std::nothrow) WebPlayer;
}

TW_EXPORT void tw_player_destroy(WebPlayer* player) {
  delete player;
}

// 1: loaded; 0: the result is why not (out of memory included).
TW_EXPORT int tw_player_load(WebPlayer* player, const uint8_t* image, size_t size) {
  try {
    result = player->load(image, size);
  } catch (const std::bad_alloc&) {
    result = "out of memory";
  }
  return result.empty() ? 1 : 0;
}

TW_EXPORT void tw_player_render(WebPlayer* player, float* lr, int32_t frames) {
  player->render(lr, frames);
}

TW_EXPORT void tw_player_render_s16(WebPlayer* player, int16_t* lr, int32_t frames) {
  player->renderS16(lr, frames);
}

// The result: the level report of the next frames (tickwave::webLevelReport).
TW_EXPORT int tw_player_level_report(WebPlayer* player, double frames) {
  try {
    result = tickwave::webLevelReport(*player, static_cast<int64_t>(frames));
    return 1;
  } catch (const std::bad_alloc&) {
    result = "out of memory";
    return 0;
  }
}

// The result: the loaded song's note-ons and note-offs in the order of their
// streams, four 32-bit integers each: tick, channel, note, 1 for on or 0 for off.
TW_EXPORT void tw_player_song_notes(const WebPlayer* player) {
  result.clear();
  const tickwave::Sequencer* song = player->sequencer();
  if (!song) return;
  for (const tickwave::EventKind kind :
       {tickwave::EventKind::NoteOn, tickwave::EventKind::NoteOff}) {
    const int k = tickwave::streamIndex(kind);
    for (int track = 0; track < tickwave::trackCount; ++track) {
      for (int32_t i = 0; i < song->eventCount[k][track]; ++i) {
        const tickwave::SongEvent& e = song->event(kind, track, i);
        const int32_t fields[4] = {static_cast<int32_t>(e.tick), track, e.data0,
                                   kind == tickwave::EventKind::NoteOn ? 1 : 0};
        result.append(reinterpret_cast<const char*>(fields), sizeof fields);
      }
    }
  }
}

TW_EXPORT double tw_player_length(const WebPlayer* player) {
  return static_cast<double>(player->length());
}

TW_EXPORT double tw_player_position(const WebPlayer* player) {
  return static_cast<double>(player->position());
}

TW_EXPORT void tw_player_seek(WebPlayer* player, double frame) {
  player->seek(static_cast<int64_t>(frame));
}

TW_EXPORT void tw_player_set_heard(WebPlayer* player, int mask) {
  player->setHeardChannels(static_cast<tickwave::ChannelMask>(mask));
}

// 1: set (or ended, to <= from); 0: out of memory, no loop.
TW_EXPORT int tw_player_set_loop(WebPlayer* player, double from, double to) {
  try {
    player->setLoop(static_cast<int64_t>(from), static_cast<int64_t>(to));
    return 1;
  } catch (const std::bad_alloc&) {
    player->setLoop(0, 0);
    return 0;
  }
}

TW_EXPORT const tickwave::WebNote* tw_player_notes(const WebPlayer* player) {
  return player->notes();
}

TW_EXPORT int tw_player_note_count(const WebPlayer* player) {
  return player->noteCount();
}

TW_EXPORT void tw_player_clear_notes(WebPlayer* player) {
  player->clearNotes();
}

TW_EXPORT const float* tw_player_levels(const WebPlayer* player) {
  return player->levels();
}

TW_EXPORT void tw_player_clear_levels(WebPlayer* player) {
  player->clearLevels();
}
