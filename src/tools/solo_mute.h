// The channels a --solo and --mute pair contradicts each other on.
#pragma once

#include <vector>

namespace tickwave {

// The channels named by both lists, ascending, each once: they are not heard,
// which is worth a warning since the solo asked for them.
std::vector<int> soloedAndMuted(const std::vector<int>& solo, const std::vector<int>& mute);

}  // namespace tickwave
