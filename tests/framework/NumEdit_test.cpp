#include "framework/NumEdit.h"

#include <gtest/gtest.h>

#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"

namespace {

class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form();
    form->SetName("F_Teste");
    edit = ui::New<TNumEdit>(form, "NumEdit1");
    edit->SetParent(form);
    other = ui::New<ui::Edit>(form, "Edit1");
    other->SetParent(form);
    form->Show();
  }
  void TearDown() override { form->Free(); }

  testsupport::ScriptedInteraction ui_;
  ui::Form* form = nullptr;
  TNumEdit* edit = nullptr;
  ui::Edit* other = nullptr;
};

TEST_F(NumEditTest, KeySequences) {
  struct Case {
    int decimals;
    const char* start;  // text when typing starts
    int caret;          // -1: the whole text selected
    const char* keys;
    const char* text;
    double value;
    int beeps;
  } cases[] = {
      {2, "0,00", -1, "12,345", "12,34", 12.34, 1},  // the third decimal is refused
      {2, "0,00", -1, "3.5", "3,5", 3.5, 0},         // a full stop is the decimal separator too
      {2, "0,00", -1, "a1b", "1", 1, 2},
      {2, "12,34", 3, "9", "12,93", 12.93, 0},       // inside full decimals a digit replaces the last one
      {2, "12,34", 1, ",", "12,34", 12.34, 0},       // a second separator only moves the caret
      {2, "12,34", 1, ",7", "12,73", 12.73, 0},
      {2, "12345", 1, ",", "1,23", 1.23, 0},         // at most Decimals characters follow a new separator
      {0, "0", -1, "1,5", "15", 15, 1},              // no separator without decimals
      {2, "12,5", 4, "-", "-12,5", -12.5, 0},        // minus toggles the sign...
      {2, "-12,5", 5, "-", "12,5", 12.5, 0},         // ...both ways
      {2, "0", 1, "-", "0", 0, 0},                   // a zero has no sign
      {2, "0,00", -1, "-5", "-5", -5, 0},            // over a selected text the minus is typed
      {2, "-12,5", 0, "5", "-12,5", -12.5, 1},       // nothing before the sign
      {2, "12,34", 5, "\b", "12,3", 12.3, 0},        // Backspace at the end of full decimals
      {2, "12,34", 4, "\b", "12,4", 12.4, 0},        // Backspace inside them deletes one character
      {2, "12,34", 5, "\x16\x03\x18", "12,34", 12.34, 3},  // at their end the clipboard keys are refused too
      {2, "12,34", 4, "\x03", "12,34", 12.34, 0},    // inside them a copy leaves the text alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
    edit->SetDecimals(c.decimals);
    ui::user::Focus(*edit);
    edit->SetText(c.start);
    if (c.caret < 0)
      edit->SelectAll();
    else
      edit->SetSelStart(c.caret);
    int beeps = TNumEdit::BeepCount();
    ui::user::Type(*edit, c.keys);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    EXPECT_EQ(TNumEdit::BeepCount() - beeps, c.beeps);
    ui::user::Focus(*other);
  }
}

TEST_F(NumEditTest, ReadOnlyKeepsItsText) {
  edit->SetValue(12.5);
  edit->SetReadOnly(true);
  ui::user::Focus(*edit);
  edit->SetSelStart(5);
  ui::user::Type(*edit, "-,1");
  EXPECT_EQ(edit->Text(), "12,50");
}

TEST_F(NumEditTest, SignKeepsTheCaretBesideTheSameDigit) {
  ui::user::Focus(*edit);
  edit->SetText("12,5");
  edit->SetSelStart(2);
  ui::user::Type(*edit, "-");
  EXPECT_EQ(edit->SelStart(), 3);
  ui::user::Type(*edit, "-");
  EXPECT_EQ(edit->SelStart(), 2);
}

TEST_F(NumEditTest, ReadingText) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"1.234,56", 1234.56}, {"-1,5", -1.5}, {"1-2", 12}, {"abc", 0}, {"1,2,3", 1.23},
               {"-", 0},              {",5", 0.5},   {"NumEdit1", 0}};
  for (const auto& c : cases) {
    edit->SetText(c.text);
    EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
  }
}

TEST_F(NumEditTest, FocusShowsThePlainNumberAndLeavingTheFormattedOne) {
  ui::user::Focus(*other);
  edit->SetValue(1234.5);
  EXPECT_EQ(edit->Text(), "1234,50");
  EXPECT_EQ(edit->DisplayText(), "1.234,50");
  edit->SetShowSeparator(false);
  EXPECT_EQ(edit->DisplayText(), "1234,50");
  edit->SetShowSeparator(true);

  ui::user::Focus(*edit);
  EXPECT_EQ(edit->DisplayText(), "1234,50");
  EXPECT_EQ(edit->SelLength(), 7);
  edit->SetDecimals(3);
  EXPECT_EQ(edit->Text(), "1234,500");
  EXPECT_EQ(edit->SelLength(), 8);
  ui::user::Focus(*other);
  EXPECT_EQ(edit->DisplayText(), "1.234,500");
  EXPECT_EQ(edit->Alignment(), ui::taRightJustify);

  edit->SetValue(0);
  edit->DesignTime = true;
  EXPECT_EQ(edit->DisplayText(), "NumEdit1");
  edit->SetValue(0);
  EXPECT_EQ(edit->Text(), "NumEdit1");
  EXPECT_DOUBLE_EQ(edit->Value(), 0);
}

TEST_F(NumEditTest, RangeCheckKeepsTheFocus) {
  edit->MinValue = 1;
  edit->MaxValue = 10;
  int exits = 0;
  edit->OnExit = [&](ui::Component*) { ++exits; };
  ui::user::Focus(*edit);
  ui::user::Type(*edit, "0");
  int beeps = TNumEdit::BeepCount();
  ui::user::Focus(*other);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(TNumEdit::BeepCount() - beeps, 1);
  EXPECT_EQ(edit->SelLength(), 1);
  EXPECT_EQ(exits, 0);

  ui::Component* reported = nullptr;
  edit->OnOutOfRange = [&](ui::Component* s) { reported = s; };
  ui::user::Enter(*edit, "11");
  ui::user::Focus(*other);
  EXPECT_EQ(reported, edit);
  EXPECT_TRUE(edit->Focused());

  ui::user::Enter(*edit, "10");
  ui::user::Focus(*other);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(exits, 1);

  // Only a minimum: the maximum 0 still holds.
  edit->MaxValue = 0;
  ui::user::Enter(*edit, "5");
  ui::user::Focus(*other);
  EXPECT_TRUE(edit->Focused());
}

}  // namespace
