// The --solo and --mute options of the commands that make sound.
#include "tools/channel_options.h"

#include <CLI/CLI.hpp>

namespace tickwave {

// Mute is applied after solo, so mute wins: --solo 4,7 --mute 7 leaves only bit 4 (0x0010). With
// no solo, all sixteen channels start out heard.
ChannelMask ChannelOptions::heard() const {
  ChannelMask mask = allChannels;
  if (!solo.empty()) {
    mask = 0;
    for (const int c : solo) mask = static_cast<ChannelMask>(mask | 1u << c);
  }
  for (const int c : mute) mask = static_cast<ChannelMask>(mask & ~(1u << c));
  return mask;
}

void addChannelOptions(CLI::App& cmd, ChannelOptions& options) {
  // Each use takes one value, split at commas, so the option never swallows the positional
  // arguments after it; every channel number is checked to be 0 to 15.
  cmd.add_option(
         "--solo", options.solo,
         "Hear only these channels (0 to 15; repeat the option or give a list: --solo 4,7); "
         "each sounds exactly as in the full mix, its reverb included")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, 15));
  cmd.add_option("--mute", options.mute, "Leave these channels out of the mix (0 to 15, as --solo)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, 15));
}

}  // namespace tickwave
