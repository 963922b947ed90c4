// The spelling distance behind "did you mean", and which names it offers.
#include "songtext/spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tickwave {
namespace {

// Insertions, deletions, substitutions and a swap of two neighbouring letters each cost one, case
// ignored, and both argument orders must agree. A swapped pair is not edited again: "ca" to "abc"
// costs 3, not the 2 that a swap followed by an insert would take.
TEST(Spelling, DistanceCountsEditsAndSwapsIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"groove", "groove", 0},
      {"Groove", "groove", 0},
      {"grove", "groove", 1},
      {"grooves", "groove", 1},
      {"Wavefrom", "Waveform", 1},
      {"gorove", "groove", 1},
      {"Cutoff", "LowpassCutoff", 7},
      {"", "abc", 3},
      {"ca", "abc", 3},
      {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spellingDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(spellingDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

// The hint starts with a space, or is empty when nothing is offered, and names tied at the least
// distance are joined with "or". "Channel" picks ChannelPan at 3 edits over ChannelGain at 4.
TEST(Spelling, OffersTheNearestNames) {
  const std::vector<std::string_view> params = {"LowpassCutoff", "HighpassCutoff", "Waveform",
                                                "Noise",         "ChannelGain",    "ChannelPan"};
  const std::vector<std::string_view> patterns = {"groove", "fill", "full", "intro", "verse"};
  const struct {
    const char* word;
    // Refers to one of the two vectors above, which outlive the cases.
    const std::vector<std::string_view>& names;
    std::string hint;
  } cases[] = {
      {"Cutoff", params, " (did you mean LowpassCutoff?)"},  // held whole; the nearer holder
      {"highpasscutof", params, " (did you mean HighpassCutoff?)"},
      {"Wavefrom", params, " (did you mean Waveform?)"},
      {"ChannelGian", params, " (did you mean ChannelGain?)"},
      {"Channel", params, " (did you mean ChannelPan?)"},
      {"fll", patterns, " (did you mean fill or full?)"},
      {"Volume", params, ""},
      {"grove", patterns, " (did you mean groove?)"},
      {"vers", patterns, " (did you mean verse?)"},
      {"outro", patterns, " (did you mean intro?)"},
      {"chorus", patterns, ""},
      {"x", patterns, ""},
      {"fi", patterns, ""},
      {"FILL", patterns, " (did you mean fill?)"},
  };
  for (const auto& c : cases) EXPECT_EQ(didYouMean(c.word, c.names), c.hint) << c.word;
}

}  // namespace
}  // namespace tickwave
