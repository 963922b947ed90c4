// The text the built-in song image is compiled from (assets/song.twsong).
#pragma once

namespace tickwave {

extern const unsigned char builtinSongText[];
extern const unsigned long builtinSongText_size;

}  // namespace tickwave
