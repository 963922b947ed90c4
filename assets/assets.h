// The song image and the credits line built into the program.
#pragma once

namespace tickwave {

extern const unsigned char builtinSong[];
extern const unsigned long builtinSong_size;
// At least 80 bytes; the title marquee shows 60 of them.
extern const unsigned char creditsText[];
extern const unsigned long creditsText_size;

}  // namespace tickwave
