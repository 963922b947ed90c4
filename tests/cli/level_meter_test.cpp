// The meter's true peak and loudness: the true peak's skipping form equals
// evaluating everywhere, bit for bit, and both figures agree with libebur128's.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "assets.h"
#include "compose/song_playback.h"
#include "core/engine_block.h"
#include "tools/loudness.h"
#include "tools/true_peak.h"

namespace tickwave {
namespace {

struct Signal {
  std::string name;
  std::vector<int16_t> interleaved;
};

// A tone of f Hz at amplitude a (full scale 32,767) and phase φ, the right
// side a quarter turn later, faded in over 50 ms (a sudden start would ring
// above the amplitude): at fs/4 with φ = π/4 every sample misses the crests,
// so the true peak lies 3 dB above the sample peak.
Signal tone(double hz, double amplitude, double phase) {
  Signal signal{"tone " + std::to_string(hz) + " Hz", {}};
  const int fadeIn = sampleRate / 20;
  for (int i = 0; i < sampleRate / 4; ++i)
    for (int side = 0; side < 2; ++side) {
      const double t =
          2 * std::numbers::pi * hz * i / sampleRate + phase + side * 0.5 * std::numbers::pi;
      const double a = amplitude * std::min(1.0, static_cast<double>(i) / fadeIn);
      signal.interleaved.push_back(static_cast<int16_t>(std::lround(a * std::sin(t))));
    }
  return signal;
}

// Full-scale samples of alternating sign now and then: a ringing interpolation
// overshoots between them.
Signal impulses() {
  Signal signal{"impulses", std::vector<int16_t>(2 * 20'000, 0)};
  for (int i = 1'000; i < 20'000; i += 3'001) {
    signal.interleaved[2 * i] = INT16_MAX;
    signal.interleaved[2 * i + 2] = INT16_MIN;
    signal.interleaved[2 * i + 5] = INT16_MAX;
  }
  return signal;
}

// The first 30 s of the built-in song, as render writes them.
Signal builtInSong() {
  const std::vector<uint8_t> image(builtinSong, builtinSong + builtinSong_size);
  SongPlayback playback(image, {}, allChannels, 2, false);
  Signal signal{"built-in song", std::vector<int16_t>(2 * 30 * sampleRate)};
  playback.fill(signal.interleaved.data(), 30 * sampleRate);
  return signal;
}

std::vector<Signal> signals() {
  return {tone(1'000, 30'000, 0.3),
          tone(sampleRate / 4.0, 32'767, std::numbers::pi / 4),
          tone(19'000, 20'000, 1.0),
          impulses(),
          {"silence", std::vector<int16_t>(2 * 5'000, 0)},
          builtInSong()};
}

// Fed as render feeds the meter: in chunks of 4,410 frames.
double skippingTruePeak(const std::vector<int16_t>& interleaved) {
  TruePeak truePeak;
  const auto frames = static_cast<int32_t>(interleaved.size() / 2);
  for (int32_t first = 0; first < frames; first += 4'410)
    truePeak.add(interleaved.data() + 2 * first, std::min(4'410, frames - first));
  return truePeak.peak();
}

double libebur128TruePeak(const std::vector<int16_t>& interleaved) {
  ebur128_state* state = ebur128_init(2, sampleRate, EBUR128_MODE_TRUE_PEAK);
  ebur128_add_frames_short(state, interleaved.data(), interleaved.size() / 2);
  double peak = 0;
  for (unsigned side = 0; side < 2; ++side) {
    double sidePeak = 0;
    ebur128_true_peak(state, side, &sidePeak);
    peak = std::max(peak, sidePeak);
  }
  ebur128_destroy(&state);
  return peak * 32'768;
}

TEST(LevelMeterTruePeak, SkippingGivesThePeakOfEvaluatingEverywhereAndLibebur128s) {
  for (const Signal& signal : signals()) {
    SCOPED_TRACE(signal.name);
    const double everywhere = truePeakEverywhere(signal.interleaved);
    EXPECT_EQ(skippingTruePeak(signal.interleaved), everywhere);  // bit for bit
    const double reference = libebur128TruePeak(signal.interleaved);
    if (reference == 0) {
      EXPECT_EQ(everywhere, 0);
    } else {
      EXPECT_NEAR(20 * std::log10(everywhere / reference), 0, 0.05);  // dB
    }
  }
}

TEST(LevelMeterTruePeak, ATonesCrestsBetweenSamplesCount) {
  // fs/4 at π/4: samples at ±sin(π/4) of the amplitude, crests 3 dB above.
  const Signal signal = tone(sampleRate / 4.0, 20'000, std::numbers::pi / 4);
  const double samplePeak = 20'000 * std::sin(std::numbers::pi / 4);
  TruePeak truePeak;
  truePeak.add(signal.interleaved.data(), static_cast<int32_t>(signal.interleaved.size() / 2));
  EXPECT_NEAR(20 * std::log10(truePeak.peak() / samplePeak), 3.01, 0.05);
}

double libebur128Loudness(const std::vector<int16_t>& interleaved) {
  ebur128_state* state = ebur128_init(2, sampleRate, EBUR128_MODE_I);
  ebur128_add_frames_short(state, interleaved.data(), interleaved.size() / 2);
  double lufs = 0;
  if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS) lufs = -HUGE_VAL;
  ebur128_destroy(&state);
  return lufs;
}

// A quarter second of a loud tone, then 10 s of the same tone 30 dB down: the
// quiet blocks lie under the relative gate, so only the loud ones count; and a
// tone at -75 dBFS, under the absolute gate.
std::vector<Signal> gatedSignals() {
  Signal loudThenQuiet = tone(1'000, 20'000, 0);
  loudThenQuiet.name = "loud then quiet";
  for (int i = 0; i < 40; ++i) {
    const Signal quiet = tone(1'000, 20'000 / 31.6, 0);
    loudThenQuiet.interleaved.insert(loudThenQuiet.interleaved.end(), quiet.interleaved.begin(),
                                     quiet.interleaved.end());
  }
  Signal belowAbsoluteGate = tone(1'000, 32'767 * std::pow(10, -75.0 / 20), 0);
  belowAbsoluteGate.interleaved.resize(4 * sampleRate, 0);
  return {loudThenQuiet, belowAbsoluteGate};
}

TEST(LevelMeterLoudness, IntegratedLoudnessIsLibebur128s) {
  std::vector<Signal> all = signals();
  for (Signal& signal : gatedSignals()) all.push_back(std::move(signal));
  for (const Signal& signal : all) {
    SCOPED_TRACE(signal.name);
    Loudness loudness;
    const auto frames = static_cast<int32_t>(signal.interleaved.size() / 2);
    for (int32_t first = 0; first < frames; first += 4'410)
      loudness.add(signal.interleaved.data() + 2 * first, std::min(4'410, frames - first));
    const double reference = libebur128Loudness(signal.interleaved);
    if (std::isinf(reference)) {
      EXPECT_EQ(loudness.integratedLufs(), reference);
    } else {
      EXPECT_NEAR(loudness.integratedLufs(), reference, 0.001);  // LU
    }
  }
}

}  // namespace
}  // namespace tickwave
