// The body of the MIDI file fuzzer: read, map, check, write as text.
#include "midi_file_fuzz_target.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi/midi_song.h"
#include "song/song_reader.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {

void fuzzMidiFile(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MidiFileEvents file;
  std::string error;
  // A read that fails with no error message aborts; a failure that says why just ends this input.
  if (!readMidiFile(bytes, file, error)) {
    if (error.empty()) std::abort();
    return;
  }
  // Maps onto an empty SongData; a song the mapping refuses is not checked further.
  const MidiSong imported = songFromMidi(file, SongData{});
  if (!imported.ok()) return;
  const std::vector<uint8_t> image = encodeSongImage(imported.song);
  if (!checkSongImage(image.data(), image.size()).empty()) std::abort();
  const CompileResult text = compileSongText(decompileSong(imported.song), "imported.twsong");
  if (!text.ok() || encodeSongImage(text.song) != image) std::abort();
}

}  // namespace tickwave
