// The body of the MIDI stream fuzzer: messages across blocks into MidiInput.
#include "midi_stream_fuzz_target.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "fast/synth.h"
#include "midi/midi_input.h"

namespace tickwave {

namespace {

// Blocks rendered per input at most: enough for notes to sound and release,
// few enough for thousands of inputs a second.
constexpr int maxBlocks = 64;

void renderChecked(MidiInput& midi, Synth& synth) {
  midi.deliver(synth);
  const float* out = synth.renderBlock();
  for (int i = 0; i < 2 * blockFrames; ++i) {
    if (!std::isfinite(out[i])) std::abort();
  }
}

}  // namespace

void fuzzMidiStream(const uint8_t* data, size_t size) {
  auto synth = std::make_unique<Synth>();
  MidiInput midi;
  int blocks = 0;
  size_t at = 0;
  while (at < size && blocks < maxBlocks) {
    const int length = data[at++] & 3;
    if (length == 0) {
      renderChecked(midi, *synth);
      ++blocks;
      continue;
    }
    // The message, cut short where the input ends, as a truncated event would be.
    const int available = static_cast<int>(std::min<size_t>(length, size - at));
    midi.receive(data + at, available);
    at += available;
  }
  renderChecked(midi, *synth);
}

}  // namespace tickwave
