// SDL's key codes turned into the virtual-key codes that key messages carry.
#include "platform/sdl/virtual_key_map.h"

#include <array>
#include <utility>

#include "platform/virtual_key.h"

namespace tickwave {

namespace {

// Keys whose virtual-key code does not follow from a run of letters, digits or
// function keys. The punctuation keys use the codes of the US layout's keys.
constexpr std::array<std::pair<SDL_Keycode, uint32_t>, 50> namedKeys{{
    {SDLK_BACKSPACE, virtualKey::backspace},
    {SDLK_TAB, virtualKey::tab},
    {SDLK_RETURN, virtualKey::enter},
    {SDLK_RETURN2, virtualKey::enter},
    {SDLK_KP_ENTER, virtualKey::enter},
    {SDLK_LSHIFT, virtualKey::shift},
    {SDLK_RSHIFT, virtualKey::shift},
    {SDLK_LCTRL, virtualKey::control},
    {SDLK_RCTRL, virtualKey::control},
    {SDLK_LALT, virtualKey::alt},
    {SDLK_RALT, virtualKey::alt},
    {SDLK_PAUSE, virtualKey::pause},
    {SDLK_CAPSLOCK, virtualKey::capsLock},
    {SDLK_ESCAPE, virtualKey::escape},
    {SDLK_SPACE, virtualKey::space},
    {SDLK_PAGEUP, virtualKey::pageUp},
    {SDLK_PAGEDOWN, virtualKey::pageDown},
    {SDLK_END, virtualKey::end},
    {SDLK_HOME, virtualKey::home},
    {SDLK_LEFT, virtualKey::left},
    {SDLK_UP, virtualKey::up},
    {SDLK_RIGHT, virtualKey::right},
    {SDLK_DOWN, virtualKey::down},
    {SDLK_PRINTSCREEN, virtualKey::printScreen},
    {SDLK_INSERT, virtualKey::insert},
    {SDLK_DELETE, virtualKey::del},
    {SDLK_LGUI, virtualKey::leftSystem},
    {SDLK_RGUI, virtualKey::rightSystem},
    {SDLK_APPLICATION, virtualKey::applications},
    {SDLK_KP_MULTIPLY, virtualKey::multiply},
    {SDLK_KP_PLUS, virtualKey::add},
    {SDLK_KP_MINUS, virtualKey::subtract},
    {SDLK_KP_PERIOD, virtualKey::decimal},
    {SDLK_KP_DECIMAL, virtualKey::decimal},
    {SDLK_KP_DIVIDE, virtualKey::divide},
    {SDLK_NUMLOCKCLEAR, virtualKey::numLock},
    {SDLK_SCROLLLOCK, virtualKey::scrollLock},
    {SDLK_SEMICOLON, virtualKey::semicolon},
    {SDLK_EQUALS, virtualKey::plus},
    {SDLK_PLUS, virtualKey::plus},
    {SDLK_COMMA, virtualKey::comma},
    {SDLK_MINUS, virtualKey::minus},
    {SDLK_PERIOD, virtualKey::period},
    {SDLK_SLASH, virtualKey::slash},
    {SDLK_BACKQUOTE, virtualKey::backquote},
    {SDLK_LEFTBRACKET, virtualKey::leftBracket},
    {SDLK_BACKSLASH, virtualKey::backslash},
    {SDLK_RIGHTBRACKET, virtualKey::rightBracket},
    {SDLK_QUOTE, virtualKey::quote},
    {SDLK_COLON, virtualKey::semicolon},
}};

constexpr std::array<SDL_Keycode, 10> keypadDigits{SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3,
                                                   SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                                                   SDLK_KP_8, SDLK_KP_9};

}  // namespace

uint32_t virtualKeyFor(SDL_Keycode key) {
  // SDL names letter keys by their lower-case character; the virtual key is the
  // upper-case one.
  if (key >= SDLK_a && key <= SDLK_z)
    return virtualKey::letterA + static_cast<uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9)
    return virtualKey::digit0 + static_cast<uint32_t>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return virtualKey::f1 + static_cast<uint32_t>(key - SDLK_F1);
  // F13 to F24 follow F12 in both numberings, but SDL does not place F13 right
  // after F12.
  if (key >= SDLK_F13 && key <= SDLK_F24) {
    return virtualKey::f1 + 12 + static_cast<uint32_t>(key - SDLK_F13);
  }
  for (size_t i = 0; i < keypadDigits.size(); ++i) {
    if (key == keypadDigits[i]) return virtualKey::numpad0 + static_cast<uint32_t>(i);
  }
  for (const auto& [sdlKey, code] : namedKeys) {
    if (key == sdlKey) return code;
  }
  return 0;
}

}  // namespace tickwave
