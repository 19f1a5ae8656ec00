/*
 * Turns packed short-cuts into text and back, and keys into the characters they type. One function
 * names a key for both text directions: writing calls it once, reading tries it on the key codes
 * until a name fits, so a key added to the table works both ways.
 */
#include "platform/ui/Keys.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/core/Text.h"

namespace ui {
namespace {

struct KeyName {
  Word key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},  {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},  {VK_END, "End"},      {VK_HOME, "Home"},   {VK_LEFT, "Left"},
    {VK_UP, "Up"},       {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

std::string KeyText(Word key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  return {};
}

}  // namespace

std::string ShortCutToText(ShortCutValue sc) {
  // The low 13 bits hold the key, the top three the modifiers: 0x4053 splits into Ctrl and 0x53,
  // giving "Ctrl+S".
  std::string key = KeyText(static_cast<Word>(sc & 0x1FFF));
  if (key.empty()) return {};
  std::string out;
  if (sc & scShift) out += "Shift+";
  if (sc & scCtrl) out += "Ctrl+";
  if (sc & scAlt) out += "Alt+";
  return out + key;
}

ShortCutValue TextToShortCut(const std::string& text) {
  std::string rest = text;
  ShortCutValue mods = 0;
  const std::pair<const char*, ShortCutValue> prefixes[] = {{"shift+", scShift}, {"ctrl+", scCtrl}, {"alt+", scAlt}};
  // Passes repeat until one strips nothing, so prefixes may come in any order: "alt+shift+f1"
  // loses "alt+" in the first pass and "shift+" in the second.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [p, bit] : prefixes) {
      std::string head = core::LowerCase(rest.substr(0, std::char_traits<char>::length(p)));
      if (head == p) {
        mods |= bit;
        rest = rest.substr(head.size());
        found = true;
      }
    }
  }
  for (int k = 1; k < 0x100; ++k) {
    std::string name = KeyText(static_cast<Word>(k));
    if (!name.empty() && core::SameText(name, rest)) return static_cast<ShortCutValue>(k | mods);
  }
  return scNone;
}

char32_t CharOfKey(Word key, ShiftState shift) {
  if (shift.Ctrl || shift.Alt) return 0;
  switch (key) {
    case VK_RETURN: return U'\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return U'\t';
    case VK_SPACE: return U' ';
    default: break;
  }
  // Adding 32 gives the lower case: 0x53 becomes 0x73. Shifted digits fall through to 0.
  if (key >= 'A' && key <= 'Z') return shift.Shift ? key : key + 32;
  if (key >= '0' && key <= '9' && !shift.Shift) return key;
  return 0;
}

}  // namespace ui
