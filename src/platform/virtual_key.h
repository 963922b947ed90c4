// Virtual-key codes: the key numbers carried by key messages, valued as on Windows.
#pragma once

#include <cstdint>

namespace tickwave::virtualKey {

inline constexpr uint32_t backspace = 8;
inline constexpr uint32_t tab = 9;
inline constexpr uint32_t enter = 13;  // both Enter keys
inline constexpr uint32_t shift = 16;  // either Shift key
inline constexpr uint32_t control = 17;
inline constexpr uint32_t alt = 18;
inline constexpr uint32_t pause = 19;
inline constexpr uint32_t capsLock = 20;
inline constexpr uint32_t escape = 27;
inline constexpr uint32_t space = 32;
inline constexpr uint32_t pageUp = 33;
inline constexpr uint32_t pageDown = 34;
inline constexpr uint32_t end = 35;
inline constexpr uint32_t home = 36;
inline constexpr uint32_t left = 37;
inline constexpr uint32_t up = 38;
inline constexpr uint32_t right = 39;
inline constexpr uint32_t down = 40;
inline constexpr uint32_t printScreen = 44;
inline constexpr uint32_t insert = 45;
inline constexpr uint32_t del = 46;
inline constexpr uint32_t digit0 = 48;   // '0'; digits 1 to 9 follow
inline constexpr uint32_t letterA = 65;  // 'A'; letters B to Z follow
inline constexpr uint32_t leftSystem = 91;
inline constexpr uint32_t rightSystem = 92;
inline constexpr uint32_t applications = 93;
inline constexpr uint32_t numpad0 = 96;  // keypad digits 1 to 9 follow
inline constexpr uint32_t multiply = 106;
inline constexpr uint32_t add = 107;
inline constexpr uint32_t subtract = 109;
inline constexpr uint32_t decimal = 110;
inline constexpr uint32_t divide = 111;
inline constexpr uint32_t f1 = 112;  // F2 to F24 follow
inline constexpr uint32_t f4 = 115;
inline constexpr uint32_t f10 = 121;
inline constexpr uint32_t numLock = 144;
inline constexpr uint32_t scrollLock = 145;
inline constexpr uint32_t semicolon = 186;  // the US layout's key of ';' and ':'
inline constexpr uint32_t plus = 187;       // '=' and '+'
inline constexpr uint32_t comma = 188;
inline constexpr uint32_t minus = 189;
inline constexpr uint32_t period = 190;
inline constexpr uint32_t slash = 191;        // '/' and '?'
inline constexpr uint32_t backquote = 192;    // '`' and '~'
inline constexpr uint32_t leftBracket = 219;  // '[' and '{'
inline constexpr uint32_t backslash = 220;
inline constexpr uint32_t rightBracket = 221;
inline constexpr uint32_t quote = 222;

}  // namespace tickwave::virtualKey
