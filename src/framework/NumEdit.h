// NumEdit: the single-line edit for numbers (codes, quantities, weights, page
// numbers). It holds its value as text and exposes it as a number; it takes
// only the keys that can form a number with a fixed count of decimals, shows
// the plain number while focused and the formatted number (optionally with
// thousands separators) otherwise, and can check a range when left.
// The decimal separator is the one of the process's format settings.
// UI thread only.
#pragma once

#include <string>

#include "platform/ui/StdCtrls.h"

class TNumEdit : public ui::CustomEdit {
 public:
  //! Right-aligned, 2 decimals, separators on, no range, value 0.
  explicit TNumEdit(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TNumEdit")

  ui::Alignment Alignment() const { return alignment_; }
  //! The alignment of the number; with the focus the whole text is selected.
  void SetAlignment(ui::Alignment a);
  int Decimals() const { return decimals_; }
  //! Decimals shown and accepted (0..255; at most 18 are formatted); the text
  //! is written again with the new count.
  void SetDecimals(int decimals);
  bool ShowSeparator() const { return show_separator_; }
  void SetShowSeparator(bool on) { show_separator_ = on; }
  //! Range tested on exit: both 0 means no range; otherwise both bounds hold
  //! as they are (MinValue 1 alone also caps the value at 0).
  double MinValue = 0;
  double MaxValue = 0;
  //! Called instead of the beep when the range check fails on exit.
  ui::NotifyEvent OnOutOfRange;
  //! The control stands in a form being designed: a value of 0 shows its name.
  bool DesignTime = false;

  //! The text read as a number: its digits and first decimal separator (other
  //! characters are skipped), negative when the text starts with "-". Never
  //! raises; a text holding no digit reads 0. The control's own name (the
  //! design-time placeholder) reads 0.
  double Value() const { return ReadValue(); }
  void SetValue(double v) { WriteValue(v); }
  double ReadValue() const;
  //! The text becomes v in fixed notation with Decimals decimals and no
  //! thousands separators (the name at design time for 0); with the focus the
  //! whole text is selected.
  void WriteValue(double v);

  //! What the control shows: the raw text while focused; otherwise the value
  //! with Decimals decimals, with thousands separators when ShowSeparator.
  std::string DisplayText() const;
  //! Whether the value passes the range check.
  bool InRange() const;

  //! Beeps so far in this library (every refused key and a failed range
  //! check without OnOutOfRange).
  static int BeepCount();

  //! The key filter, after the form's and the control's own key handlers.
  void KeyPress(char32_t& key) override;
  //! Shows the plain number, runs OnEnter, selects everything.
  void DoEnter() override;
  //! The range check: a failure calls OnOutOfRange (or beeps), selects
  //! everything and keeps the focus; OnExit does not run.
  bool CanExit() override;

 private:
  static void Beep();
  std::string FixedText(double v) const;
  bool AllSelected() const;
  void SetTextKeepCaret(const std::string& text, int caret);
  // The typing rules KeyPress applies in order; each clears key when it has
  // dealt with it.
  void RefuseWhatFormsNoNumber(char32_t& key);
  void ToggleSign(char32_t& key);
  void PlaceSeparator(char32_t& key);
  void KeepDecimalsFull(char32_t& key);

  ui::Alignment alignment_ = ui::Alignment::RightJustify;
  int decimals_ = 2;
  bool show_separator_ = true;
};
