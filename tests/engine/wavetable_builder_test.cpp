// The band-limited tables: shapes, peaks, the clamp, and kinds without tables.
#include "fast/wavetable_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "fast/channel.h"
#include "reference/wavetables.h"

namespace tickwave {
namespace {

// The lowest and highest sample that buildAndMeasure finds in one table.
struct Range {
  float low = 0;
  float high = 0;
};

// Builds every table of a fresh Channel for one kind and four weights, then scans the chosen table
// over four times its listed length in floats. minmax_element gives the first smallest and the
// first largest value.
Range buildAndMeasure(Waveform kind, std::array<float, 4> weights, int table = 0) {
  auto channel = std::make_unique<Channel>();
  buildWavetables(channel->tables, channel->tableLengths, kind, weights.data());
  const float* t = channel->tables[table];
  const auto [low, high] = std::minmax_element(t, t + 4 * channel->tableLengths[table]);
  return {*low, *high};
}

// No build is run here, so these lengths are set when the Channel is constructed. Each octave
// halves the one before by integer division: 801 gives 400, 25 gives 12, 3 gives 1, and tables 10
// to 15 are empty.
TEST(Wavetables, LengthsPerOctave) {
  auto channel = std::make_unique<Channel>();
  const int32_t lengths[16] = {801, 400, 200, 100, 50, 25, 12, 6, 3, 1, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(channel->tableLengths[k], lengths[k]) << k;
}

// With a weight of 1 on the first harmonic, the sine's peaks sit at plus and minus 0.125 and the
// saw's near 0.368. The pulse's low side is held at the clamp.
TEST(Wavetables, ShapePeaks) {
  const Range sine = buildAndMeasure(Waveform::Sine, {1, 0, 0, 0});
  EXPECT_NEAR(sine.high, 0.125f, 1e-5);
  EXPECT_NEAR(sine.low, -0.125f, 1e-5);

  const Range saw = buildAndMeasure(Waveform::Saw, {1, 0, 0, 0});
  EXPECT_NEAR(saw.high, 0.368f, 0.005);
  EXPECT_NEAR(saw.low, -0.368f, 0.005);

  const Range pulse = buildAndMeasure(Waveform::Pulse, {1, 0, 0, 0});
  EXPECT_EQ(pulse.low, -0.5f);  // the ripple passes -4 and is clamped
  EXPECT_NEAR(pulse.high, 0.21f, 0.02);
}

// All-zero weights and kinds outside the built shapes (3, 200, -1 cast to Waveform) must leave
// every sample at zero.
TEST(Wavetables, ZeroWeightsAndUnknownKindsGiveSilence) {
  const struct {
    int32_t kind;
    std::array<float, 4> weights;
  } cases[] = {{static_cast<int32_t>(Waveform::Saw), {0, 0, 0, 0}},
               {3, {1, 1, 1, 1}},
               {200, {1, 0.5f, 0, 0}},
               {-1, {1, 0, 0, 0}}};
  for (const auto& c : cases) {
    // Tables 0, 5 and 9 hold 801, 25 and 1 entries: the first table, a middle one and the last
    // table that is not empty.
    for (int table : {0, 5, 9}) {
      const Range r = buildAndMeasure(static_cast<Waveform>(c.kind), c.weights, table);
      EXPECT_EQ(r.low, 0.0f) << c.kind << " table " << table;
      EXPECT_EQ(r.high, 0.0f) << c.kind << " table " << table;
    }
  }
}

TEST(Wavetables, HarmonicsAddWithTheirWeights) {
  auto one = std::make_unique<Channel>();
  auto both = std::make_unique<Channel>();
  const float first[4] = {1, 0, 0, 0};
  const float firstAndSecond[4] = {1, 1, 0, 0};
  buildWavetables(one->tables, one->tableLengths, Waveform::Sine, first);
  buildWavetables(both->tables, both->tableLengths, Waveform::Sine, firstAndSecond);
  // At a quarter period the second harmonic is at sin(pi) = 0; at an eighth it adds 0.125.
  const int eighth = 100;  // about 801 / 8
  // The index is not an exact eighth: 801 / 8 is 100.125. The 0.001 tolerance absorbs that small
  // shift off the second harmonic's peak.
  EXPECT_NEAR(both->tables[0][eighth] - one->tables[0][eighth], 0.125f, 0.001f);
}

// The zero-weight skip against the plain build (reference::buildWavetables),
// every table to the bit: each waveform (and one without tables), with weights
// of +0 and -0 in every place beside nonzero ones of both signs, all zero, all
// nonzero, and tiny weights whose terms flush.
TEST(Wavetables, ZeroWeightSkipEqualsThePlainBuild) {
  const std::array<float, 4> weightSets[] = {{1, 0, 0, 0},
                                             {0, 1, 0, 0},
                                             {0, 0, 0, 1},
                                             {-0.0f, 1, -0.0f, 0.5f},
                                             {0.5f, -0.0f, 0, -0.75f},
                                             {0, 0, 0, 0},
                                             {-0.0f, -0.0f, -0.0f, -0.0f},
                                             {1, 0.5f, 0.25f, 2},
                                             {-1, 0, 1, 0},
                                             {1e-38f, 0, -1e-38f, 0},
                                             {0, 1e-30f, -0.0f, 1}};
  auto fast = std::make_unique<Channel>();
  auto plain = std::make_unique<Channel>();
  // There are four kinds times eleven weight sets, so 44 builds. The same two Channels are reused
  // for all of them, so each build writes over the tables of the one before.
  for (const int32_t kind : {0, 1, 2, 3}) {
    for (const auto& weights : weightSets) {
      buildWavetables(fast->tables, fast->tableLengths, static_cast<Waveform>(kind),
                      weights.data());
      reference::buildWavetables(plain->tables, plain->tableLengths, static_cast<Waveform>(kind),
                                 weights.data());
      for (int k = 0; k < 16; ++k) {
        // Tables of length 0 compare nothing. bit_cast makes +0 and -0, and any two NaNs with
        // different bits, count as different.
        for (int32_t i = 0; i < 4 * fast->tableLengths[k]; ++i) {
          ASSERT_EQ(std::bit_cast<uint32_t>(fast->tables[k][i]),
                    std::bit_cast<uint32_t>(plain->tables[k][i]))
              << "kind " << kind << " weights " << weights[0] << " " << weights[1] << " "
              << weights[2] << " " << weights[3] << " table " << k << " sample " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
