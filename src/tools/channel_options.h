// The --solo and --mute options of the commands that make sound.
#pragma once

#include <vector>

#include "fast/synth.h"

namespace CLI {
class App;
}

namespace tickwave {

struct ChannelOptions {
  std::vector<int> solo;  // channels to hear alone; all when empty
  std::vector<int> mute;  // channels to leave out

  // The channels heard.
  ChannelMask heard() const;
};

void addChannelOptions(CLI::App& cmd, ChannelOptions& options);

}  // namespace tickwave
