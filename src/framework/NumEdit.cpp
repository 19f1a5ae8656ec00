#include "framework/NumEdit.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

int beeps = 0;

constexpr char32_t kBackspace = 8, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

char32_t DecimalSeparator() { return static_cast<unsigned char>(core::DefaultFormatSettings().DecimalSeparator); }

//! "0", "0.00", "#,##0.00" for the given decimals.
std::string Mask(int decimals, bool separators) {
  std::string m = separators ? "#,##0" : "0";
  int d = std::min(decimals, 18);
  if (d > 0) m += "." + std::string(static_cast<size_t>(d), '0');
  return m;
}

}  // namespace

TNumEdit::TNumEdit(ui::Component* owner) : ui::CustomEdit(owner) { WriteValue(0); }

int TNumEdit::BeepCount() { return beeps; }

void TNumEdit::Beep() { ++beeps; }

void TNumEdit::SetAlignment(ui::Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(int decimals) {
  double v = ReadValue();
  decimals_ = std::clamp(decimals, 0, 255);
  WriteValue(v);
}

double TNumEdit::ReadValue() const {
  const std::string& text = Text();
  if (!Name().empty() && text == Name()) return 0;
  std::u32string t = core::ToCodePoints(text);
  char32_t sep = DecimalSeparator();
  std::u32string work = U"0";
  bool hasSep = false;
  for (char32_t c : t) {
    if (c >= U'0' && c <= U'9') {
      work += c;
    } else if (c == sep && !hasSep) {
      work += c;
      hasSep = true;
    }
  }
  if (work.back() == sep) work.pop_back();
  double v = 0;
  if (!core::TryStrToFloat(core::FromCodePoints(work), v)) v = 0;
  if (work != U"0" && !t.empty() && t.front() == U'-') v = -v;
  return v == 0 ? 0.0 : v;
}

std::string TNumEdit::FixedText(double v) const {
  if (DesignTime && v == 0) return Name();
  return core::FormatFloat(Mask(decimals_, false), v);
}

void TNumEdit::WriteValue(double v) {
  SetText(FixedText(v));
  if (Focused()) SelectAll();
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return Text();
  double v = ReadValue();
  if (DesignTime && v == 0) return Name();
  return core::FormatFloat(Mask(decimals_, show_separator_), v);
}

bool TNumEdit::InRange() const {
  if (MinValue == 0 && MaxValue == 0) return true;
  double v = ReadValue();
  return MinValue <= v && v <= MaxValue;
}

bool TNumEdit::AllSelected() const { return SelLength() == core::Length(Text()); }

void TNumEdit::SetTextKeepCaret(const std::string& text, int caret) {
  SetText(text);
  SetSelStart(caret);
}

void TNumEdit::KeyPress(char32_t& key) {
  ui::CustomEdit::KeyPress(key);
  if (key == 0) return;
  RefuseWhatFormsNoNumber(key);
  if (key == 0) return;
  // A read-only edit keeps its text: the edit itself refuses the key.
  if (ReadOnly()) return;
  if (key == U'-') return ToggleSign(key);
  if (key == DecimalSeparator()) return PlaceSeparator(key);
  KeepDecimalsFull(key);
}

// Only what can form a number: digits, the sign, the separator (either
// separator key types the edit's own), Backspace and the clipboard keys;
// nothing before the sign of a negative number, and no separator without
// decimals.
void TNumEdit::RefuseWhatFormsNoNumber(char32_t& key) {
  const char32_t sep = DecimalSeparator();
  if (key == U',' || key == U'.') key = sep;
  bool accepted = (key >= U'0' && key <= U'9') || key == U'-' || key == sep || key == kBackspace ||
                  key == kCtrlC || key == kCtrlV || key == kCtrlX;
  if (accepted && ReadValue() < 0 && SelStart() == 0 && SelLength() == 0 && key != U'-') accepted = false;
  if (accepted && decimals_ == 0 && key == sep) accepted = false;
  if (!accepted) {
    Beep();
    key = 0;
  }
}

// The minus sign toggles the sign unless it replaces the whole text.
void TNumEdit::ToggleSign(char32_t& key) {
  if (AllSelected()) return;
  std::u32string t = core::ToCodePoints(Text());
  const int caret = SelStart();
  double v = ReadValue();
  if (v > 0) SetTextKeepCaret("-" + Text(), caret + 1);
  else if (v < 0) SetTextKeepCaret(core::FromCodePoints(t.substr(1)), std::max(caret - 1, 0));
  key = 0;
}

// One separator, with at most Decimals characters after it: a second one
// moves the caret past the first.
void TNumEdit::PlaceSeparator(char32_t& key) {
  if (AllSelected()) return;
  std::u32string t = core::ToCodePoints(Text());
  const int len = static_cast<int>(t.size());
  const int caret = SelStart();
  size_t sepPos = t.find(DecimalSeparator());
  if (sepPos != std::u32string::npos) {
    SetSelStart(static_cast<int>(sepPos) + 1);
    key = 0;
    return;
  }
  if (len - caret > decimals_) SetTextKeepCaret(core::FromCodePoints(t.substr(0, caret + decimals_)), caret);
}

// Decimals full: a digit typed among them replaces the last one; at the end
// every key but Backspace is refused. Among them Backspace and the clipboard
// keys keep the last decimal: dropping it first would make Backspace take two
// characters and a copy change the text.
void TNumEdit::KeepDecimalsFull(char32_t& key) {
  std::u32string t = core::ToCodePoints(Text());
  const int len = static_cast<int>(t.size());
  const int caret = SelStart();
  size_t sepPos = t.find(DecimalSeparator());
  if (sepPos != std::u32string::npos && caret > static_cast<int>(sepPos) &&
      len - static_cast<int>(sepPos) - 1 >= decimals_ && SelLength() == 0) {
    if (caret < len) {
      if (key >= U'0' && key <= U'9') SetTextKeepCaret(core::FromCodePoints(t.substr(0, t.size() - 1)), caret);
    } else if (key != kBackspace) {
      Beep();
      key = 0;
    }
  }
}

void TNumEdit::DoEnter() {
  SetText(FixedText(ReadValue()));
  ui::CustomEdit::DoEnter();
  SelectAll();
}

bool TNumEdit::CanExit() {
  if (InRange()) return true;
  if (OnOutOfRange)
    OnOutOfRange(this);
  else
    Beep();
  SelectAll();
  return false;
}
