// libFuzzer entry for one fuzz target: TICKWAVE_FUZZ_BODY names its body
// (fuzzSongImage, fuzzSongText, fuzzPluginState, fuzzMidiFile, fuzzMidiStream).
#include <cstddef>
#include <cstdint>

#include "midi_file_fuzz_target.h"
#include "midi_stream_fuzz_target.h"
#include "plugin_state_fuzz_target.h"
#include "song_fuzz_target.h"
#include "song_text_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tickwave::TICKWAVE_FUZZ_BODY(data, size);
  return 0;
}
