// The preset library's text (presets.twsong), built into the program.
#pragma once

namespace tickwave {

extern const unsigned char presetLibrary[];
extern const unsigned long presetLibrary_size;

}  // namespace tickwave
