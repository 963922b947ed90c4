// Every parameter byte into every index of a sounding channel: the engine's
// output stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fast/synth.h"

namespace tickwave {
namespace {

// A channel playing a chord with FM, noise, unison, echo and reverb, so that
// every parameter has something to act on.
std::unique_ptr<Synth> soundingEngine() {
  // A fresh engine for each caller, so changes made by one sweep step or case never carry into the
  // next index or case.
  auto synth = std::make_unique<Synth>();
  const std::pair<ParamId, uint8_t> setup[] = {
      {ParamId::Waveform, 1},     {ParamId::FmDepth, 20},       {ParamId::FmRatioCoarse, 1},
      {ParamId::Noise, 1},        {ParamId::UnisonCount, 3},    {ParamId::UnisonSpread, 20},
      {ParamId::AmpEnvAttack, 0}, {ParamId::DelayTimeLeft, 1},  {ParamId::DelayFeedbackLeft, 60},
      {ParamId::ReverbSend, 60},  {ParamId::DistortionMix, 60}, {ParamId::DistortionDrive, 60}};
  // Starts from a copy of defaultParams, so every index not listed in setup keeps its default
  // byte; each ParamId is cast to its index into the block, and the whole block goes to channel 0
  // in one loadInstrument call.
  InstrumentParams block = defaultParams;
  for (const auto& [id, value] : setup) block[static_cast<int>(id)] = value;
  synth->loadInstrument(0, block);
  // The three notes are struck only after the instrument is loaded, so they sound with the setup
  // above.
  for (uint8_t note : {30, 37, 44}) synth->noteOn(0, note);
  return synth;
}

// Renders blocks and returns the first problem found, or an empty string.
std::string renderChecked(Synth& synth, int blocks) {
  // Reads 128 floats from each pointer renderBlock returns and stops at the first NaN or infinity,
  // e.g. "sample 5 of block 2"; later blocks are then not rendered.
  for (int b = 0; b < blocks; ++b) {
    const float* block = synth.renderBlock();
    for (int i = 0; i < 128; ++i) {
      if (!std::isfinite(block[i]))
        return "sample " + std::to_string(i) + " of block " + std::to_string(b);
    }
  }
  // An empty string means every sample read was finite; callers compare the result with "".
  return {};
}

// Each of the 256 indices gets its own engine, but its 256 values go in ascending order on that
// one engine, so value v is rendered with the state that values 0 to v-1 left behind.
TEST(ParameterSweep, EveryIndexAndValueKeepsTheOutputFinite) {
  int tried = 0;
  for (int index = 0; index < 256; ++index) {
    auto synth = soundingEngine();
    // The problem these two blocks might report is dropped; they only get the chord sounding
    // before the first value is set.
    renderChecked(*synth, 2);
    for (int value = 0; value < 256; ++value) {
      synth->setParameter(0, index, static_cast<uint8_t>(value));
      // Only indices 12 to 17 restrike the chord after each value; every other index keeps the
      // notes struck in soundingEngine.
      if (index >= 12 && index <= 17) {
        for (uint8_t note : {30, 37, 44}) synth->noteOn(0, note);  // the setter silenced them
      }
      const std::string problem = renderChecked(*synth, 3);
      // ASSERT stops this test at the first non-finite sample, and the message names the index and
      // value that caused it.
      ASSERT_EQ(problem, "") << "index " << index << " value " << value;
      ++tried;
    }
  }
  // 256 indices times 256 values is 65,536; a smaller count means a loop ended early.
  EXPECT_EQ(tried, 65'536);
}

// Combinations at the extremes, held long enough for feedback to build up.
TEST(ParameterSweep, ExtremeCombinationsStayFinite) {
  using P = ParamId;
  // Each case is a set of bytes written together, mostly at 0 or 255, the two ends of a parameter
  // byte.
  const std::vector<std::vector<std::pair<P, uint8_t>>> cases = {
      {{P::ChannelGain, 255}, {P::DistortionMix, 255}, {P::DistortionDrive, 0}},
      {{P::FmDepth, 255}, {P::FmRatioCoarse, 255}, {P::FmRatioFine, 255}},
      {{P::UnisonCount, 0},
       {P::UnisonSpread, 255},
       {P::PitchLfoDepth, 255},
       {P::PitchLfoRate, 255}},
      {{P::UnisonCount, 255}, {P::PitchRampAmount, 255}, {P::PitchRampRate, 255}},
      {{P::UnisonCount, 255},
       {P::PitchRampAmount, 255},
       {P::PitchRampRate, 255},
       {P::PitchRampFalling, 1}},
      {{P::HighpassCutoff, 255}, {P::HighpassDamping, 0}, {P::LowpassDamping, 0}},
      {{P::DelaySync, 1},
       {P::DelayTimeLeft, 255},
       {P::DelayTimeRight, 255},
       {P::DelayFeedbackLeft, 255},
       {P::DelayFeedbackRight, 255},
       {P::ChannelGain, 255}},
      {{P::DelaySync, 0}, {P::DelayTimeLeft, 0}, {P::DelayFeedbackLeft, 255}, {P::ReverbSend, 255}},
      {{P::FilterEnvLfoDepth, 255}, {P::FilterEnvSustainLevel, 255}, {P::AmpEnvSustainLevel, 255}},
      {{P::ChannelPan, 255}, {P::ReverbSend, 255}, {P::ChannelGain, 255}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    auto synth = soundingEngine();
    // Starts from the block soundingEngine loaded, so the FM, noise, unison, echo and reverb setup
    // stays except where a case overrides it.
    InstrumentParams block = synth->instrument(0);
    for (const auto& [id, value] : cases[c]) block[static_cast<int>(id)] = value;
    synth->loadInstrument(0, block);
    // Notes 0 and 254 join the chord, reaching the low and high ends of the note bytes.
    for (uint8_t note : {0, 30, 37, 44, 254}) synth->noteOn(0, note);
    // 3,000 blocks per case, unlike the 3 blocks per value in the sweep, so that delay feedback
    // and resonance have time to grow.
    EXPECT_EQ(renderChecked(*synth, 3'000), "") << "case " << c;
  }
}

}  // namespace
}  // namespace tickwave
