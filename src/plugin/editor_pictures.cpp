// The editor's pictures as numbers.
#include "plugin/editor_pictures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/engine_block.h"
#include "core/param_mapping.h"
#include "fast/biquad.h"
#include "fast/wavetable_builder.h"
#include "params/param_meaning.h"

namespace tickwave {

namespace {

// Passes the whole block along with the byte, so paramValue can read other bytes when it converts
// this one.
double valueOf(const InstrumentParams& block, ParamId id) {
  return paramValue(id, block[static_cast<size_t>(id)], block);
}

// Any nonzero byte counts as on.
bool switchedOn(const InstrumentParams& block, ParamId id) {
  return block[static_cast<size_t>(id)] != 0;
}

// Stage times in seconds; level(x) maps the envelope's own level (0 to 1) to the picture's.
struct Stages {
  double attack, decay, sustain, release;
  double sustainLevel;  // the envelope's own, 0 to 1
  bool held;
};

// Both envelopes' bytes lie in the same order: attack, decay, sustain time, sustain level,
// release, hold.
static_assert(static_cast<int>(ParamId::AmpEnvHold) - static_cast<int>(ParamId::AmpEnvAttack) ==
              static_cast<int>(ParamId::FilterEnvHold) -
                  static_cast<int>(ParamId::FilterEnvAttack));
// The sustain level is read at attack + 3 below, so both envelopes must keep it at that place.
static_assert(static_cast<int>(ParamId::FilterEnvSustainLevel) ==
              static_cast<int>(ParamId::FilterEnvAttack) + 3);
// Reads six bytes from attack on; the sustain level is taken through unitOf from its raw byte
// rather than through valueOf.
Stages stagesFrom(const InstrumentParams& block, ParamId attack) {
  auto id = [attack](int k) { return static_cast<ParamId>(static_cast<int>(attack) + k); };
  return {valueOf(block, id(0)),
          valueOf(block, id(1)),
          valueOf(block, id(2)),
          valueOf(block, id(4)),
          unitOf(block[static_cast<size_t>(id(3))]),
          switchedOn(block, id(5))};
}

template <class Level>
EnvelopePicture picture(const Stages& s, Level level) {
  const double others = s.attack + s.decay + s.release;
  // A held sustain is drawn a third as long as the other stages together, with a 0.01 s floor:
  // attack 0.1, decay 0.2 and release 0.3 give 0.6 / 3 = 0.2 s. With all three at zero, it is 0.01
  // / 3 s, so the corners stay apart.
  const double sustain = s.held ? std::max(others, 0.01) / 3 : s.sustain;
  // The corners' times add up: with the example above, a = 0.1, d = 0.3, h = 0.5 and r = 0.8.
  const double a = s.attack, d = a + s.decay, h = d + sustain, r = h + s.release;
  return {{{{0, level(0)},
            {a, level(1)},
            {d, level(s.sustainLevel)},
            {h, level(s.sustainLevel)},
            {r, level(0)}}},
          s.held};
}

// |H(e^jw)| in dB of a section with the coefficients the engine designs (a1 and a2 subtracted).
double sectionGainDb(bool lowPass, float cutoffHz, uint8_t dampingByte, double hz) {
  Biquad section;
  section.lowPass = lowPass ? 1 : 0;
  section.damping = dampingOf(dampingByte);
  section.setFrequency(cutoffHz);
  // z1 is e^(-jω) with ω = 2π·hz / sampleRate, the unit-circle point the response is read at.
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> h =
      (double{section.b0} + double{section.b1} * z1 + double{section.b2} * z2) /
      (1.0 + double{section.a1} * z1 + double{section.a2} * z2);
  // The magnitude floor of 1e-12 keeps log10 off zero, so the gain never goes below -240 dB.
  return 20 * std::log10(std::max(std::abs(h), 1e-12));
}

}  // namespace

EnvelopePicture amplitudeEnvelopePicture(const InstrumentParams& block) {
  return picture(stagesFrom(block, ParamId::AmpEnvAttack), [](double level) { return level; });
}

EnvelopePicture filterEnvelopePicture(const InstrumentParams& block) {
  // Half the LFO depth's unit value is added to every level, so it lifts the whole curve as a
  // constant.
  const double offset =
      static_cast<double>(unitOf(block[static_cast<size_t>(ParamId::FilterEnvLfoDepth)])) / 2;
  return picture(stagesFrom(block, ParamId::FilterEnvAttack), [offset](double level) {
    return cutoffFloorHz + cutoffHzPerUnit * (level + offset);
  });
}

// The low-pass and high-pass gains are computed separately and returned as a pair.
FilterResponse channelFilterResponse(const InstrumentParams& block, double hz) {
  auto byte = [&](ParamId id) { return block[static_cast<size_t>(id)]; };
  return {sectionGainDb(true, lowpassHzOf(byte(ParamId::LowpassCutoff)),
                        byte(ParamId::LowpassDamping), hz),
          sectionGainDb(false, highpassHzOf(byte(ParamId::HighpassCutoff)),
                        byte(ParamId::HighpassDamping), hz)};
}

std::vector<float> waveformPeriod(const InstrumentParams& block) {
  float weights[4];
  for (int h = 0; h < 4; ++h) {
    const auto id = static_cast<ParamId>(static_cast<int>(ParamId::Harmonic1) + h);
    weights[h] = unitOf(block[static_cast<size_t>(id)]);
  }
  // Sixteen octaves are laid out from 55 Hz upward, in one zeroed buffer that buildWavetables
  // fills in place.
  int32_t lengths[16];
  float* tables[16];
  double frequency = 55;
  size_t total = 0;
  for (int k = 0; k < 16; ++k, frequency *= 2) {
    // The length is truncated: at 44,100 Hz, 44100 / 55 = 801.8 becomes 801. From 56,320 Hz up,
    // tables 10 to 15 get length 0 and no storage.
    lengths[k] = static_cast<int32_t>(sampleRate / frequency);
    // Each table gets four times its length.
    total += 4 * static_cast<size_t>(lengths[k]);
  }
  std::vector<float> storage(total, 0.0f);
  float* next = storage.data();
  for (int k = 0; k < 16; ++k) {
    tables[k] = next;
    next += 4 * lengths[k];
  }
  buildWavetables(tables, lengths,
                  static_cast<Waveform>(block[static_cast<size_t>(ParamId::Waveform)]), weights);
  // Table 0 starts at the buffer's front, so keeping its first lengths[0] samples leaves exactly
  // one 55 Hz period.
  storage.resize(static_cast<size_t>(lengths[0]));
  return storage;
}

// The gate's gains as the engine applies them: 1 where a step is open.
std::array<bool, gateSteps> gatePicture(const InstrumentParams& block) {
  const std::array<float, gateSteps> gains = stepGateSettings(block);
  std::array<bool, gateSteps> open{};
  // Any nonzero gain counts as an open step.
  for (size_t k = 0; k < open.size(); ++k) open[k] = gains[k] != 0;
  return open;
}

}  // namespace tickwave
