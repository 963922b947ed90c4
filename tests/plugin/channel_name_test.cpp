// A channel's name from the state, made safe to draw: whatever 16 bytes a state holds.
#include "plugin/channel_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tickwave {
namespace {

InstrumentName nameOf(std::string_view bytes) {
  InstrumentName name{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), name.size()), name.begin());
  return name;
}

TEST(ChannelName, ShowsDrawableNamesAndMasksTheRest) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"kick", "kick"},
      {"", ""},
      {"sixteen bytes ok", "sixteen bytes ok"},  // no terminating zero
      {std::string("lo\0ng", 5), "lo"},          // up to the first zero
      {"B\xC3\xA4ss", "B\xC3\xA4ss"},            // UTF-8 ä
      {"\xE2\x88\x92"
       "6 dB",
       "\xE2\x88\x92"
       "6 dB"},
      {"tab\there", "tab?here"},     // a control character
      {"B\xE4ss", "B?ss"},           // Latin-1, not UTF-8
      {"cut\xC3", "cut?"},           // a sequence cut short by the end
      {"\xC0\xAF", "??"},            // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\xC2\x85", "??"},            // a C1 control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(channelName(nameOf(c.bytes)), c.shown) << c.bytes;
  }
}

}  // namespace
}  // namespace tickwave
