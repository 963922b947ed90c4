// The editor's pictures against what the engine plays: the filter responses against sines
// through the engine's sections and the levels measured in renders (docs/sound-design.md), the
// waveform against the engine's own
// tables, the envelopes against the parameter values they are drawn from.
#include "plugin/editor_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/param_mapping.h"
#include "fast/synth.h"
#include "params/param_meaning.h"
#include "reference/biquad.h"

namespace tickwave {
namespace {

InstrumentParams blockWith(std::initializer_list<std::pair<ParamId, uint8_t>> bytes) {
  InstrumentParams block = defaultParams;
  for (const auto& [id, byte] : bytes) block[static_cast<size_t>(id)] = byte;
  return block;
}

// The frequency where a response first falls 3 dB below its pass-band level, searched in
// steps of 1 Hz upward (low-pass) or downward (high-pass).
double minus3dBPoint(const InstrumentParams& block, bool lowPass) {
  auto gain = [&](double hz) {
    const FilterResponse r = channelFilterResponse(block, hz);
    return lowPass ? r.lowPassDb : r.highPassDb;
  };
  if (lowPass) {
    double hz = 20;
    while (gain(hz) > -3 && hz < 22'000) hz += 1;
    return hz;
  }
  double hz = 20'000;
  while (gain(hz) > -3 && hz > 1) hz -= 1;
  return hz;
}

double peakDb(const InstrumentParams& block) {
  double peak = -1e9;
  for (double hz = 20; hz < 20'000; hz *= 1.002) {
    peak = std::max(peak, channelFilterResponse(block, hz).lowPassDb);
  }
  return peak;
}

// Measured in renders of a sine sweep through one channel (docs/sound-design.md).
TEST(EditorPictures, FilterResponsesMeetTheMeasuredLevels) {
  struct Corner {
    ParamId cutoff;
    uint8_t cutoffByte;
    uint8_t dampingByte;
    double measuredHz;
  };
  for (const Corner& c : {Corner{ParamId::LowpassCutoff, 20, 127, 1'243},
                          Corner{ParamId::LowpassCutoff, 60, 127, 3'728},
                          Corner{ParamId::LowpassCutoff, 127, 127, 7'881}}) {
    const bool lowPass = c.cutoff == ParamId::LowpassCutoff;
    const ParamId damping = lowPass ? ParamId::LowpassDamping : ParamId::HighpassDamping;
    const InstrumentParams block = blockWith({{c.cutoff, c.cutoffByte}, {damping, c.dampingByte}});
    EXPECT_NEAR(minus3dBPoint(block, lowPass), c.measuredHz, c.measuredHz * 0.02)
        << paramNames[static_cast<size_t>(c.cutoff)] << " " << int{c.cutoffByte};
  }
  struct Resonance {
    uint8_t dampingByte;
    double measuredPeakDb;
  };
  for (const Resonance& r : {Resonance{127, 0.0}, Resonance{40, 5.9}, Resonance{0, 20.0}}) {
    const InstrumentParams block =
        blockWith({{ParamId::LowpassCutoff, 60}, {ParamId::LowpassDamping, r.dampingByte}});
    EXPECT_NEAR(peakDb(block), r.measuredPeakDb, 0.5) << "LowpassDamping " << int{r.dampingByte};
  }
}

// The steady gain in dB of a sine at hz through the engine's own section for the bytes.
double sineGainDb(bool lowPass, uint8_t cutoffByte, uint8_t dampingByte, double hz) {
  reference::Biquad section;  // the plain form of the engine's section
  section.lowPass = lowPass ? 1 : 0;
  section.damping = dampingOf(dampingByte);
  section.setFrequency(lowPass ? lowpassHzOf(cutoffByte) : highpassHzOf(cutoffByte));
  double in = 0, out = 0;
  for (int n = 0; n < 4 * sampleRate; ++n) {
    const auto x = static_cast<float>(std::sin(2 * std::numbers::pi * hz * n / sampleRate));
    const float y = section.processSample(x);
    if (n < 2 * sampleRate) continue;  // the section settles
    in += static_cast<double>(x) * x;
    out += static_cast<double>(y) * y;
  }
  return 10 * std::log10(out / in);
}

// The drawn curve is what a sine through the engine's section meets, in and out of the
// pass-band, for sharp and flat dampings.
TEST(EditorPictures, FilterResponsesAreTheEnginesSections) {
  struct Case {
    bool lowPass;
    uint8_t cutoffByte, dampingByte;
    double hz;
  };
  for (const Case& c :
       {Case{true, 20, 127, 300}, Case{true, 20, 127, 1'270}, Case{true, 60, 40, 3'790},
        Case{true, 60, 0, 3'790}, Case{true, 60, 0, 12'000}, Case{false, 1, 127, 60},
        Case{false, 1, 127, 269}, Case{false, 5, 85, 1'300}, Case{false, 20, 127, 9'000}}) {
    InstrumentParams block = defaultParams;
    const ParamId cutoff = c.lowPass ? ParamId::LowpassCutoff : ParamId::HighpassCutoff;
    const ParamId damping = c.lowPass ? ParamId::LowpassDamping : ParamId::HighpassDamping;
    block[static_cast<size_t>(cutoff)] = c.cutoffByte;
    block[static_cast<size_t>(damping)] = c.dampingByte;
    const FilterResponse drawn = channelFilterResponse(block, c.hz);
    EXPECT_NEAR(c.lowPass ? drawn.lowPassDb : drawn.highPassDb,
                sineGainDb(c.lowPass, c.cutoffByte, c.dampingByte, c.hz), 0.05)
        << (c.lowPass ? "low-pass " : "high-pass ") << int{c.cutoffByte} << "/"
        << int{c.dampingByte} << " at " << c.hz << " Hz";
  }
}

TEST(EditorPictures, WaveformIsTheEnginesLowestTable) {
  auto synth = std::make_unique<Synth>();
  std::vector<float> tables(wavetableStorage);
  for (const InstrumentParams& block :
       {blockWith({{ParamId::Waveform, 0}}), blockWith({{ParamId::Waveform, 1}}),
        blockWith({{ParamId::Waveform, 2}, {ParamId::Harmonic2, 90}, {ParamId::Harmonic4, 30}})}) {
    synth->buildTablesInto(0, block, tables.data());
    const std::vector<float> period = waveformPeriod(block);
    ASSERT_EQ(period.size(), 801u);
    EXPECT_TRUE(std::equal(period.begin(), period.end(), tables.begin()))
        << "Waveform " << int{block[static_cast<size_t>(ParamId::Waveform)]};
    EXPECT_GT(*std::max_element(period.begin(), period.end()), 0.1f);
  }
}

TEST(EditorPictures, GateOpensTwentyOfThirtyTwoStepsWhenOn) {
  const auto off = gatePicture(blockWith({{ParamId::StepGate, 0}}));
  EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](bool open) { return open; }));
  const auto on = gatePicture(blockWith({{ParamId::StepGate, 1}}));
  EXPECT_EQ(std::count(on.begin(), on.end(), true), 20);
  EXPECT_TRUE(on[0]);
  EXPECT_FALSE(on[3]);  // 0xE: steps 0 to 2 open, 3 closed
}

// The corners lie at the stage times the value texts show, at the levels they name.
TEST(EditorPictures, EnvelopesAreDrawnToTheirStageTimes) {
  struct Case {
    InstrumentParams block;
    bool held;
  };
  for (const Case& c :
       {Case{defaultParams, true},  // both holds on
        Case{blockWith({{ParamId::AmpEnvHold, 0}, {ParamId::FilterEnvHold, 0}}), false},
        Case{blockWith({{ParamId::AmpEnvHold, 0},
                        {ParamId::FilterEnvHold, 0},
                        {ParamId::AmpEnvAttack, 40},
                        {ParamId::AmpEnvSustainLevel, 64},
                        {ParamId::FilterEnvSustainLevel, 14},
                        {ParamId::FilterEnvLfoDepth, 32}}),
             false}}) {
    auto seconds = [&](ParamId id) { return paramValue(id, c.block[static_cast<size_t>(id)]); };
    const EnvelopePicture amp = amplitudeEnvelopePicture(c.block);
    EXPECT_EQ(amp.held, c.held);
    EXPECT_DOUBLE_EQ(amp.corners[1].seconds, seconds(ParamId::AmpEnvAttack));
    EXPECT_DOUBLE_EQ(amp.corners[2].seconds - amp.corners[1].seconds,
                     seconds(ParamId::AmpEnvDecay));
    EXPECT_DOUBLE_EQ(amp.corners[4].seconds - amp.corners[3].seconds,
                     seconds(ParamId::AmpEnvRelease));
    if (!c.held) {
      EXPECT_DOUBLE_EQ(amp.corners[3].seconds - amp.corners[2].seconds,
                       seconds(ParamId::AmpEnvSustainTime));
    }
    EXPECT_EQ(amp.corners[1].level, 1.0);
    EXPECT_NEAR(20 * std::log10(amp.corners[2].level), seconds(ParamId::AmpEnvSustainLevel), 1e-6);

    const EnvelopePicture filter = filterEnvelopePicture(c.block);
    EXPECT_EQ(filter.held, c.held);
    EXPECT_DOUBLE_EQ(filter.corners[1].seconds, seconds(ParamId::FilterEnvAttack));
    const double offsetHz =
        seconds(ParamId::FilterEnvLfoDepth) / 100 / 2 * 8'000;  // the depth's percent
    EXPECT_NEAR(filter.corners[0].level, 10 + offsetHz, 0.01);
    EXPECT_NEAR(filter.corners[1].level, 8'010 + offsetHz, 0.01);
    EXPECT_NEAR(filter.corners[2].level, seconds(ParamId::FilterEnvSustainLevel) + offsetHz, 0.01);
  }
}

}  // namespace
}  // namespace tickwave
