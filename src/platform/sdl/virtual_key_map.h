// SDL's key codes turned into the virtual-key codes that key messages carry.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tickwave {

// 0 for a key that has no virtual-key code here.
uint32_t virtualKeyFor(SDL_Keycode key);

}  // namespace tickwave
