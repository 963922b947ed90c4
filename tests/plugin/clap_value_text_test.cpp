// The built CLAP plugin's parameters as a host lists them: every value's text in its unit from
// the one table of meanings, typed text read back to the byte, the enumerated parameters as
// choices, groups per channel and section, the Reserved bytes hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/param_meaning.h"
#include "plugin/clap_host.h"
#include "plugin/plugin_engine.h"
#include "song/param_id.h"

namespace tickwave {
namespace {

using testing::ClapHost;

constexpr const char* pluginId = "org.tickwave.instrument";

uint32_t hostId(int channel, ParamId id) {
  return static_cast<uint32_t>(channel * paramCount + static_cast<int>(id));
}

bool isChoice(ParamId id) {
  return paramMeaning(id).unit == ParamUnit::Choice;
}

class ClapValueTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.loaded()) << TICKWAVE_CLAP_FILE;
    ASSERT_TRUE(host_.activate(44'100, 512));
  }
  ClapHost host_{TICKWAVE_CLAP_FILE, pluginId};
};

// Written cases: what a musician reads in the host's field.
TEST_F(ClapValueTexts, TextsAreInUnits) {
  struct Case {
    ParamId id;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {ParamId::Waveform, 1, "saw"},
      {ParamId::Waveform, 3, "silent"},
      {ParamId::Noise, 0, "off"},
      {ParamId::Noise, 1, "on"},
      {ParamId::PitchRampFalling, 1, "falling"},
      {ParamId::ChannelGain, 0, "-inf dB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_.valueText(hostId(3, c.id), c.value), c.text) << paramNames[int(c.id)];
  }
  // The unit words of each kind.
  EXPECT_NE(host_.valueText(hostId(0, ParamId::LowpassCutoff), 127).find("Hz"), std::string::npos);
  EXPECT_NE(host_.valueText(hostId(0, ParamId::ChannelGain), 100).find(" dB"), std::string::npos);
  EXPECT_NE(host_.valueText(hostId(0, ParamId::AmpEnvDecay), 40).find("s"), std::string::npos);
  EXPECT_NE(host_.valueText(hostId(0, ParamId::UnisonSpread), 40).find(" st"), std::string::npos);
}

// Every parameter of two channels at bytes across the range: the host's text is the table's.
TEST_F(ClapValueTexts, EveryParameterShowsTheTablesText) {
  for (int channel : {0, 15}) {
    for (int p = 0; p < paramCount; ++p) {
      const auto id = static_cast<ParamId>(p);
      const size_t choices = paramMeaning(id).choices.size();
      for (int byte : {0, 1, 2, 17, 64, 100, 127, 200, 255}) {
        if (isChoice(id) && static_cast<size_t>(byte) >= choices) continue;
        EXPECT_EQ(host_.valueText(hostId(channel, id), byte),
                  paramValueText(id, static_cast<uint8_t>(byte)))
            << paramNames[p] << " byte " << byte;
      }
    }
  }
}

// Typed text back: each byte's own text reads as a byte with the same text; texts in other
// words of the unit read to the nearest byte; text of no form is refused.
TEST_F(ClapValueTexts, TypedTextReadsBack) {
  for (int p = 1; p < paramCount; ++p) {
    const auto id = static_cast<ParamId>(p);
    const int last = isChoice(id) ? static_cast<int>(paramMeaning(id).choices.size()) - 1 : 255;
    for (int byte = 0; byte <= last; byte += isChoice(id) ? 1 : 7) {
      const std::string text = host_.valueText(hostId(2, id), byte);
      const double read = host_.valueFromText(hostId(2, id), text.c_str());
      ASSERT_GE(read, 0) << paramNames[p] << " '" << text << "' refused";
      EXPECT_EQ(host_.valueText(hostId(2, id), read), text) << paramNames[p] << " byte " << byte;
    }
  }
  struct Case {
    ParamId id;
    const char* typed;
    const char* shown;  // the text of the byte read
  };
  const Case cases[] = {
      {ParamId::Waveform, "pulse", "pulse"},
      {ParamId::Noise, "on", "on"},
  };
  for (const Case& c : cases) {
    const double read = host_.valueFromText(hostId(1, c.id), c.typed);
    EXPECT_EQ(host_.valueText(hostId(1, c.id), read), c.shown) << c.typed;
  }
  // "1200 Hz" and "1.2 kHz" are the same byte; "-6 dB" reads within half a dB.
  EXPECT_EQ(host_.valueFromText(hostId(1, ParamId::LowpassCutoff), "1200 Hz"),
            host_.valueFromText(hostId(1, ParamId::LowpassCutoff), "1.2 kHz"));
  const double gain = host_.valueFromText(hostId(1, ParamId::ChannelGain), "-6 dB");
  EXPECT_NEAR(paramValue(ParamId::ChannelGain, static_cast<uint8_t>(gain)), -6, 0.5);
  EXPECT_EQ(host_.valueFromText(hostId(1, ParamId::LowpassCutoff), "banana"), -1);
  EXPECT_EQ(host_.valueFromText(hostId(1, ParamId::Waveform), "triangle"), -1);
}

// Choices are stepped with a range of their count; Reserved is hidden; each parameter's module is
// its channel and section. The editor's mixer after them is hidden and not automatable, its
// meters read-only.
TEST_F(ClapValueTexts, ChoicesGroupsAndHiddenBytes) {
  ASSERT_EQ(host_.parameterCount(), static_cast<uint32_t>(pluginAllParamCount));
  for (uint32_t i = static_cast<uint32_t>(pluginParamCount); i < host_.parameterCount(); ++i) {
    const clap_param_info_t info = host_.parameterInfo(i);
    EXPECT_TRUE(info.flags & CLAP_PARAM_IS_HIDDEN) << info.name;
    EXPECT_FALSE(info.flags & CLAP_PARAM_IS_AUTOMATABLE) << info.name;
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_READONLY) != 0,
              i >= static_cast<uint32_t>(pluginLevelParam))
        << info.name;
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(pluginParamCount); ++i) {
    const clap_param_info_t info = host_.parameterInfo(i);
    const auto id = static_cast<ParamId>(i % paramCount);
    const ParamMeaning& m = paramMeaning(id);
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_HIDDEN) != 0, m.hidden) << info.name;
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0,
              pluginParamAutomatable(static_cast<int>(i)) && !m.hidden)
        << info.name;
    EXPECT_EQ(info.max_value, isChoice(id) ? m.choices.size() - 1 : 255) << info.name;
    std::string section(m.section);
    for (char& c : section) c = c == ' ' ? '_' : static_cast<char>(std::tolower(c));
    EXPECT_EQ(std::string(info.module)
                  .rfind("ch" + std::to_string(i / paramCount + 1) + "_" + section, 0),
              0u)
        << info.name << " in " << info.module;
  }
}

// A delay time's text follows its channel's DelaySync byte, as the engine reads the time.
TEST_F(ClapValueTexts, DelayTimeTextFollowsDelaySync) {
  const uint32_t time = hostId(5, ParamId::DelayTimeLeft);
  const uint32_t sync = hostId(5, ParamId::DelaySync);
  InstrumentParams block = defaultParams;
  for (uint8_t on : {0, 1}) {
    host_.parameter(0, sync, on);
    std::vector<float> out;
    ASSERT_TRUE(host_.process(64, out));
    block[static_cast<size_t>(ParamId::DelaySync)] = on;
    EXPECT_EQ(host_.valueText(time, 40), paramValueText(ParamId::DelayTimeLeft, 40, block))
        << "DelaySync " << int(on);
  }
}

}  // namespace
}  // namespace tickwave
