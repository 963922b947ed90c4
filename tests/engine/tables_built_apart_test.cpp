// A channel's tables built apart (on another thread, from a parameter block) and copied in
// are the tables applyAllParams builds in place, bit for bit, and the engine then renders
// the same samples.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "fast/synth.h"

namespace tickwave {
namespace {

TEST(TablesBuiltApart, EqualTheTablesBuiltInPlace) {
  struct Case {
    uint8_t waveform;
    std::array<uint8_t, 4> harmonics;
  };
  const Case cases[] = {{0, {127, 0, 0, 0}},    {1, {127, 40, 0, 9}},  {2, {3, 0, 127, 127}},
                        {1, {0, 0, 0, 0}},      {2, {64, 64, 64, 64}}, {7, {127, 1, 2, 3}},
                        {0, {255, 200, 128, 1}}};
  auto inPlace = std::make_unique<Synth>();
  auto apart = std::make_unique<Synth>();
  auto storage = std::make_unique<std::array<float, wavetableStorage>>();
  for (const Case& c : cases) {
    for (const int channel : {0, 9}) {
      InstrumentParams block = defaultParams;
      block[1] = c.waveform;
      for (int i = 0; i < 4; ++i) block[8 + i] = c.harmonics[i];
      inPlace->loadInstrument(channel, block);
      apart->buildTablesInto(channel, block, storage->data());
      apart->loadInstrument(channel, block, storage->data());
      EXPECT_EQ(std::memcmp(inPlace->channel(channel).tableStorage.data(),
                            apart->channel(channel).tableStorage.data(), sizeof *storage),
                0)
          << "waveform " << int{c.waveform} << ", channel " << channel;
      inPlace->noteOn(channel, 40);
      apart->noteOn(channel, 40);
      for (int b = 0; b < 20; ++b) {
        const float* x = inPlace->renderBlock();
        const float* y = apart->renderBlock();
        ASSERT_EQ(std::memcmp(x, y, 2 * blockFrames * sizeof(float)), 0) << "block " << b;
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
