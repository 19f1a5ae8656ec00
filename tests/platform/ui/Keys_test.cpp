/*
 * Checks that shortcuts become menu text and are read back to the same value, and which character
 * a key gives under a shift state. The table runs both ways; the single checks after it cover what
 * has no round trip.
 */
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, ShortCutTextsOfTheMenus) {
  struct Case {
    ui::ShortCutValue sc;
    const char* text;
  };
  const Case cases[] = {
      {ui::ShortCut(ui::VK_INSERT), "Ins"},
      {ui::ShortCut(ui::VK_DELETE, ui::ssCtrl), "Ctrl+Del"},
      {ui::ShortCut(ui::VK_RETURN, ui::ssAlt), "Alt+Enter"},
      {ui::ShortCut(ui::VK_ESCAPE), "Esc"},
      {ui::ShortCut(ui::Key('s'), ui::ssCtrl), "Ctrl+S"},
      {ui::ShortCut(ui::VK_F4, ui::ssAlt), "Alt+F4"},
      {ui::ShortCut(ui::VK_F3), "F3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ShortCutToText(c.sc), c.text);
    EXPECT_EQ(ui::TextToShortCut(c.text), c.sc) << c.text;
  }
  // Reading ignores case, but an unknown modifier voids the whole text instead of leaving a plain
  // Q.
  EXPECT_EQ(ui::TextToShortCut("ctrl+del"), ui::ShortCut(ui::VK_DELETE, ui::ssCtrl));
  EXPECT_EQ(ui::TextToShortCut("Hyper+Q"), ui::scNone);
  EXPECT_EQ(ui::CharOfKey(ui::VK_RETURN, ui::ssNone), U'\r');
  EXPECT_EQ(ui::CharOfKey(ui::Key('a'), ui::ssShift), U'A');
  EXPECT_EQ(ui::CharOfKey(ui::Key('a'), ui::ssCtrl), 0u);
  EXPECT_EQ(ui::CharOfKey(ui::VK_F3, ui::ssNone), 0u);
}

}  // namespace
