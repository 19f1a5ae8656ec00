// Key codes, shift states and menu short-cuts, numbered as the class library
// numbers them, so that handlers read like the system's own ("if (Key ==
// VK_F3)"). Plain constants and value types; thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

using Word = uint16_t;

//! Virtual key codes (the ones the system and its tests press).
enum : Word {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76,
  VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B
};

//! Letters and digits are their upper-case ASCII codes: Key('S'), Key('5').
constexpr Word Key(char c) { return static_cast<Word>(c >= 'a' && c <= 'z' ? c - 32 : c); }

//! Modifier keys held with a key.
struct ShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool operator==(const ShiftState&) const = default;
};
inline constexpr ShiftState ssNone{};
inline constexpr ShiftState ssShift{true, false, false};
inline constexpr ShiftState ssCtrl{false, true, false};
inline constexpr ShiftState ssAlt{false, false, true};

//! A menu short-cut: the key code plus modifier bits, as the class library packs it.
using ShortCutValue = uint16_t;
enum : ShortCutValue { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
constexpr ShortCutValue ShortCut(Word key, ShiftState shift = ssNone) {
  return static_cast<ShortCutValue>(key | (shift.Shift ? scShift : 0) | (shift.Ctrl ? scCtrl : 0) |
                                    (shift.Alt ? scAlt : 0));
}
//! "Ctrl+Del", "F3", "Alt+Enter", "Esc", "Ins", "Ctrl+S".
std::string ShortCutToText(ShortCutValue sc);
//! The reverse of ShortCutToText (case-insensitive); scNone for a text it does not know.
ShortCutValue TextToShortCut(const std::string& text);

//! The character a key types in a key-press event, 0 when it types none
//! (Enter gives '\r', Esc 27, Backspace 8, letters their lower case unless Shift).
char32_t CharOfKey(Word key, ShiftState shift);

}  // namespace ui
