// The editor's pictures as numbers: each is computed from a channel's parameter block with the
// engine's own formulas and tables, apart from any drawing, so that what the editor shows can be
// checked against what the engine plays.
#pragma once

#include <array>
#include <vector>

#include "core/instrument_settings.h"
#include "song/param_id.h"

namespace tickwave {

// A corner of an envelope drawn to time: seconds since the note began, and the envelope's level
// (amplitude 0 to 1, or a cut-off in Hz).
struct EnvelopePoint {
  double seconds;
  double level;
};

// A picture of an envelope: its corners (start, end of attack, end of decay, end of sustain, end
// of release) and whether its sustain is held while the note sounds. A held sustain has no
// length of its own; it is drawn as long as a third of the other stages together.
struct EnvelopePicture {
  std::array<EnvelopePoint, 5> corners;
  bool held;
};

// The amplitude envelope: 0 → 1 over the attack, → the sustain level over the decay, held for
// the sustain time (or while the note sounds), → 0 over the release.
EnvelopePicture amplitudeEnvelopePicture(const InstrumentParams& block);

// The voice filter's cut-off over a note: 10 Hz + 8,000 Hz × the filter envelope, plus the
// filter LFO's depth as a standing offset (p/254 × 8,000 Hz, as a block's own LFO never moves).
EnvelopePicture filterEnvelopePicture(const InstrumentParams& block);

// The gain in dB at a frequency in Hz of the channel's low-pass and high-pass sections, from
// the coefficients the engine designs for the block's bytes.
struct FilterResponse {
  double lowPassDb;
  double highPassDb;
};
FilterResponse channelFilterResponse(const InstrumentParams& block, double hz);

// One period of the channel's lowest wavetable (55 Hz, 801 samples), as the engine builds it
// from Waveform and the four harmonic weights.
std::vector<float> waveformPeriod(const InstrumentParams& block);

// Each of the gate's 32 steps: whether it lets the voice through (all do with StepGate off).
std::array<bool, gateSteps> gatePicture(const InstrumentParams& block);

}  // namespace tickwave
