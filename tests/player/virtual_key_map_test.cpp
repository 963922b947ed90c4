// SDL key codes to virtual-key codes.
#include "platform/sdl/virtual_key_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace tickwave {
namespace {

TEST(VirtualKeyMap, NamedKeysLettersDigitsAndFunctionKeys) {
  struct Case {
    SDL_Keycode key;
    uint32_t code;
  };
  // Letters map to their uppercase character and digits to themselves, while Return and keypad
  // Enter share 13 and both Shift keys share 16. Keys with no virtual code, such as SDLK_MUTE,
  // give 0.
  const std::vector<Case> cases = {
      {SDLK_ESCAPE, 27},     {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32},
      {SDLK_BACKSPACE, 8},   {SDLK_TAB, 9},     {SDLK_a, 'A'},       {SDLK_m, 'M'},
      {SDLK_z, 'Z'},         {SDLK_0, '0'},     {SDLK_9, '9'},       {SDLK_LEFT, 37},
      {SDLK_UP, 38},         {SDLK_RIGHT, 39},  {SDLK_DOWN, 40},     {SDLK_F1, 112},
      {SDLK_F12, 123},       {SDLK_F13, 124},   {SDLK_F24, 135},     {SDLK_KP_0, 96},
      {SDLK_KP_9, 105},      {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},
      {SDLK_RALT, 18},       {SDLK_DELETE, 46}, {SDLK_HOME, 36},     {SDLK_PAGEDOWN, 34},
      {SDLK_SEMICOLON, 186}, {SDLK_QUOTE, 222}, {SDLK_KP_PLUS, 107}, {SDLK_UNKNOWN, 0},
      {SDLK_MUTE, 0},
  };
  // EXPECT_EQ goes on after a mismatch, so one run reports every wrong case, each tagged with
  // SDL's name for the key.
  for (const auto& c : cases) {
    EXPECT_EQ(virtualKeyFor(c.key), c.code) << SDL_GetKeyName(c.key);
  }
}

}  // namespace
}  // namespace tickwave
