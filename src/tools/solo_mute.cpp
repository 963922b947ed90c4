// The channels a --solo and --mute pair contradicts each other on.
#include "tools/solo_mute.h"

#include <algorithm>

namespace tickwave {

std::vector<int> soloedAndMuted(const std::vector<int>& solo, const std::vector<int>& mute) {
  std::vector<int> both;
  for (const int c : solo) {
    if (std::find(mute.begin(), mute.end(), c) != mute.end()) both.push_back(c);
  }
  std::sort(both.begin(), both.end());
  both.erase(std::unique(both.begin(), both.end()), both.end());
  return both;
}

}  // namespace tickwave
