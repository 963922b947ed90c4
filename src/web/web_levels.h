// The level report of a render in the page: the figures `tickwave render` reports.
#pragma once

#include <cstdint>
#include <string>

#include "web/web_player.h"

namespace tickwave {

// Renders frames of 16-bit samples from where the player stands and measures them
// as `tickwave render` does: "samplePeakDb truePeakDb lufs rmsDb clipped", five
// numbers (dBFS with full scale 32,768, -Infinity for silence) for the page to set out.
std::string webLevelReport(WebPlayer& player, int64_t frames);

}  // namespace tickwave
