/*
 * Carries out the behaviour of the standard controls: edits, buttons, choice lists, tabs and
 * pages, on state kept in memory. A typed character or key arrives in DefaultKeyPress or
 * DefaultKeyDown, passes CanType and then BeforeTyping, changes the text through SetSelText or
 * StoreText, and ends in Change. ClickByUser and SelectByUser are the paths for a person's choice
 * and apply checks such as Enabled or ReadOnly, which the plain setters called by code skip. Caret
 * and selection positions count code points from 0, not bytes, so text is converted to code points
 * wherever it is indexed.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Form.h"

namespace ui {
namespace {

// substr throws when from lies past the end, so that case is answered with an empty string first.
std::string Cut(const std::u32string& s, size_t from, size_t count) {
  if (from >= s.size()) return {};
  return core::FromCodePoints(std::u32string_view(s).substr(from, count));
}

}  // namespace

// --- Containers -----------------------------------------------------------------

Panel::Panel(Component* owner) : Control(owner) { SetTabStop(false); }
GroupBox::GroupBox(Component* owner) : Control(owner) { SetTabStop(false); }
ScrollBox::ScrollBox(Component* owner) : Control(owner) { SetTabStop(false); }
ToolBar::ToolBar(Component* owner) : Control(owner) { SetTabStop(false); }
GraphicControl::GraphicControl(Component* owner) : Control(owner) { SetTabStop(false); }
Label::Label(Component* owner) : GraphicControl(owner) {}

void Image::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::Exception("Cannot open file \"" + path + "\"");
  std::ostringstream buf;
  // An empty file sets the fail bit of buf, which does no harm here: picture_ then becomes empty.
  // A file that cannot be opened throws earlier and leaves the previous picture and file name in
  // place.
  buf << in.rdbuf();
  picture_ = buf.str();
  file_ = path;
}

// --- CustomEdit -------------------------------------------------------------------

CustomEdit::CustomEdit(Component* owner) : Control(owner) { SetColor(clWindow); }

std::string CustomEdit::ApplyCharCase(const std::string& s) const {
  switch (char_case_) {
    case EditCharCase::ecUpperCase: return core::AnsiUpperCase(s);
    case EditCharCase::ecLowerCase: return core::AnsiLowerCase(s);
    case EditCharCase::ecNormal: break;
  }
  return s;
}

// The comparison comes after the case conversion, so with ecUpperCase setting "abc" over "ABC"
// keeps caret, selection and modified flag. A text that differs puts the caret at 0 and counts as
// unmodified.
void CustomEdit::SetText(const std::string& text) {
  std::string t = ApplyCharCase(text);
  if (t == Text()) return;  // as the class library: the same text changes nothing
  sel_start_ = 0;
  sel_length_ = 0;
  modified_ = false;
  Control::SetText(t);
}

// Converts the text already there as well. It calls Control::SetText directly, so the caret and
// modified flag that CustomEdit::SetText would reset are left alone here.
void CustomEdit::SetCharCase(EditCharCase c) {
  char_case_ = c;
  std::string t = ApplyCharCase(Text());
  if (t != Text()) Control::SetText(t);
}

// Counting code points walks the whole text, so the count is kept until TextVersion() moves on.
// Whoever updates counted_length_ by hand must record the matching version too.
int CustomEdit::TextLength() const {
  if (counted_version_ != TextVersion()) {
    counted_length_ = core::Length(Text());
    counted_version_ = TextVersion();
  }
  return counted_length_;
}

// Out-of-range positions are pulled in: in a text of 5 characters, 9 becomes 5 and -1 becomes 0.
// The arrow keys rely on this. The selection is dropped, so set the start before the length.
void CustomEdit::SetSelStart(int pos) {
  sel_start_ = std::clamp(pos, 0, TextLength());
  sel_length_ = 0;
}

void CustomEdit::SetSelLength(int len) {
  sel_length_ = std::clamp(len, 0, TextLength() - sel_start_);
}

// core::Copy counts from 1 while sel_start_ counts from 0, hence the + 1.
std::string CustomEdit::SelText() const { return core::Copy(Text(), sel_start_ + 1, sel_length_); }

void CustomEdit::SetSelText(const std::string& text) {
  // Typing at the end: the characters are added there, and neither the text
  // nor its length is gone through again, so typing a long text takes time
  // in step with its length.
  if (sel_length_ == 0 && !text.empty() && sel_start_ == TextLength()) {
    // counted_length_ is current because the condition above has just called TextLength(). The sum
    // is taken before AppendStoredText and stored with the new version after it; otherwise the
    // next TextLength() would count the whole text again.
    const int length = counted_length_ + core::Length(text);
    AppendStoredText(text);
    counted_length_ = length;
    counted_version_ = TextVersion();
    sel_start_ = length;
    modified_ = true;
    Change();
    return;
  }
  std::u32string cur = core::ToCodePoints(Text());
  // replace throws for a start past the end, so both values are limited to the text as it is now.
  size_t start = std::min(static_cast<size_t>(sel_start_), cur.size());
  size_t len = std::min(static_cast<size_t>(sel_length_), cur.size() - start);
  std::u32string ins = core::ToCodePoints(text);
  cur.replace(start, len, ins);
  sel_start_ = static_cast<int>(start + ins.size());
  sel_length_ = 0;
  modified_ = true;
  std::string t = core::FromCodePoints(cur);
  // Replacing a selection with the same characters moves the caret and sets modified_, but stores
  // nothing and runs no Change.
  if (t != Text()) {
    StoreText(t);
    Change();
  }
}

void CustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = TextLength();
}

// The selection is made first, so whatever Control::DoEnter runs already sees it.
void CustomEdit::DoEnter() {
  if (auto_select_) SelectAll();
  Control::DoEnter();
}

// Returns true for a key that was dealt with, which includes one refused because of CanType, the
// length limit or BeforeTyping; false leaves the key to others.
bool CustomEdit::DefaultKeyPress(char32_t ch) {
  if (ch == 8) {
    if (!CanType()) return true;
    if (sel_length_ == 0) {
      if (sel_start_ == 0) return true;
      // Backspace without a selection selects the character before the caret and lets SetSelText
      // remove it: "abc" with the caret at 3 becomes start 2, length 1, and then "ab".
      --sel_start_;
      sel_length_ = 1;
    }
    if (!BeforeTyping()) return true;
    SetSelText("");
    return true;
  }
  if (ch < 32) return false;  // Enter, Esc, Tab and the clipboard keys are not text
  if (!CanType()) return true;
  std::string s = ApplyCharCase(core::FromCodePoint(ch));
  int limit = TypingLimit();
  // Selected characters are about to be replaced and do not count: with limit 5, a full text of 5
  // and 2 selected, 3 remain and the key is taken. A limit of 0 or less means none.
  if (limit > 0 && TextLength() - sel_length_ >= limit) return true;
  if (!BeforeTyping()) return true;
  SetSelText(s);
  return true;
}

bool CustomEdit::DefaultKeyDown(Word key, ShiftState) {
  int len = TextLength();
  switch (key) {
    case VK_DELETE:
      if (!CanType()) return true;
      if (sel_length_ == 0) {
        // At the end of the text there is nothing to delete, so the key is used up without asking
        // BeforeTyping.
        if (sel_start_ >= len) return true;
        sel_length_ = 1;
      }
      if (!BeforeTyping()) return true;
      SetSelText("");
      return true;
    case VK_HOME: SetSelStart(0); return true;
    case VK_END: SetSelStart(len); return true;
    case VK_LEFT: SetSelStart(sel_start_ - 1); return true;
    // With a selection the caret goes to its end, without one it moves a single position: start 2
    // and length 3 give 5, start 2 alone gives 3. SetSelStart stops it at the end of the text.
    case VK_RIGHT: SetSelStart(sel_start_ + sel_length_ + (sel_length_ > 0 ? 0 : 1)); return true;
    default: return false;
  }
}

// --- MaskEdit ---------------------------------------------------------------------

namespace {

bool IsPlaceholder(char c) { return std::string_view("90LlAaCc#").find(c) != std::string_view::npos; }

//! The mask's positions: for each shown character, a placeholder (0) or the literal.
std::u32string MaskLayout(const std::string& mask) {
  std::u32string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    // These three characters take up no position in the shown text. MaskKinds has to skip the same
    // ones.
    if (c == '!' || c == '>' || c == '<') continue;
    // A backslash makes the next character a literal even if it is a placeholder letter. As the
    // last character of the mask it has nothing to escape and stands for itself.
    if (c == '\\' && i + 1 < mask.size()) {
      out.push_back(static_cast<unsigned char>(mask[++i]));
      continue;
    }
    out.push_back(IsPlaceholder(c) ? 0 : static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace

// This is the text of an edit with nothing filled in: the mask "00/00" gives two spaces, the slash
// and two spaces.
std::u32string MaskEdit::Skeleton() const {
  std::u32string s = MaskLayout(mask_);
  for (auto& c : s)
    if (c == 0) c = U' ';
  return s;
}

void MaskEdit::SetEditMask(const std::string& mask) {
  // Only the part before the first semicolon is used. Without a semicolon, find returns npos and
  // substr keeps the whole mask.
  mask_ = mask.substr(0, mask.find(';'));
  SetText("");
}

void MaskEdit::SetText(const std::string& text) {
  if (mask_.empty()) {
    CustomEdit::SetText(text);
    return;
  }
  std::u32string layout = MaskLayout(mask_);
  std::u32string in = core::ToCodePoints(text);
  std::u32string out = Skeleton();
  // Text as long as the mask is read position by position, and the literals come from the mask:
  // for "00/00", "12-34" becomes "12/34".
  if (in.size() == layout.size()) {
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i] == 0) out[i] = in[i];
  } else {
    // Other text: its characters that are not literals of the mask fill the blanks in order.
    std::u32string chars;
    for (char32_t c : in)
      if (std::find(layout.begin(), layout.end(), c) == layout.end()) chars.push_back(c);
    // For "00/00" the text "1234" becomes "12/34". Characters left over are dropped, and blanks
    // left over stay spaces.
    size_t k = 0;
    for (size_t i = 0; i < layout.size() && k < chars.size(); ++i)
      if (layout[i] == 0) out[i] = chars[k++];
  }
  CustomEdit::SetText(core::FromCodePoints(out));
}

namespace {

//! The placeholder letter of each blank of the mask, 0 at its literals.
std::u32string MaskKinds(const std::string& mask) {
  // Walks the mask with the same steps as MaskLayout, so that one index means the same position in
  // both results. DefaultKeyPress looks up kinds with an index found in layout; change the two
  // functions together.
  std::u32string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '!' || c == '>' || c == '<') continue;
    if (c == '\\' && i + 1 < mask.size()) {
      ++i;
      out.push_back(0);
      continue;
    }
    out.push_back(IsPlaceholder(c) ? static_cast<unsigned char>(c) : 0);
  }
  return out;
}

//! Whether ch may fill a blank of kind k.
bool FitsPlaceholder(char32_t k, char32_t ch) {
  bool digit = ch >= U'0' && ch <= U'9';
  // Every code point above 127 passes as a letter, so accented and non-Latin letters fit without a
  // table.
  bool letter = ch > 127 || (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
  switch (k) {
    case U'0': return digit;
    case U'9': return digit || ch == U' ';
    case U'#': return digit || ch == U' ' || ch == U'+' || ch == U'-';
    case U'L': case U'l': return letter;
    case U'A': case U'a': return letter || digit;
    default: return true;  // C, c: any character
  }
}

}  // namespace

// With a mask, typing overwrites blanks in place and the text keeps the mask's length. Characters
// are never inserted or removed, so text, layout and kinds can share one index.
bool MaskEdit::DefaultKeyPress(char32_t ch) {
  if (mask_.empty()) return CustomEdit::DefaultKeyPress(ch);
  if (ch != 8 && ch < 32) return false;
  if (!CanType()) return true;
  std::u32string layout = MaskLayout(mask_);
  std::u32string kinds = MaskKinds(mask_);
  std::u32string cur = core::ToCodePoints(Text());
  // A text of another length cannot be indexed by the layout, so editing starts again from the
  // empty mask.
  if (cur.size() != layout.size()) cur = Skeleton();
  int pos = std::min(SelStart(), static_cast<int>(layout.size()));
  if (ch != 8) {
    // A literal typed where the mask has it steps over it.
    size_t q = static_cast<size_t>(pos);
    while (q < layout.size() && layout[q] != 0 && layout[q] != ch) ++q;
    // The search stopped at a literal equal to ch before reaching any blank. In "00/00" with the
    // caret at 2, typing the slash moves the caret to 3 and leaves the text alone.
    if (q < layout.size() && layout[q] != 0) {
      SetSelStart(static_cast<int>(q + 1));
      return true;
    }
    size_t p = static_cast<size_t>(pos);
    while (p < layout.size() && layout[p] != 0) ++p;
    // The key is tested before BeforeTyping is asked, so one with no blank to its right, or of the
    // wrong kind, has no effect.
    if (p >= layout.size() || !FitsPlaceholder(kinds[p], ch)) return true;  // refused
  }
  if (!BeforeTyping()) return true;
  if (SelLength() > 0 && ch != 8) {
    // Typing over a selection empties its blanks first.
    size_t end = std::min(layout.size(), static_cast<size_t>(pos + SelLength()));
    // Literals inside the selection stay. Typing 5 over all of "12/34" empties the four blanks and
    // then fills the first: "5", a space, the slash and two spaces.
    for (size_t i = static_cast<size_t>(pos); i < end; ++i)
      if (layout[i] == 0) cur[i] = U' ';
  }
  if (ch == 8) {
    // Backspace steps left over literals to the nearest blank: in "12/34" with the caret at 3 it
    // passes the slash, empties the 2 and leaves the caret at 1.
    int p = pos - 1;
    while (p >= 0 && layout[static_cast<size_t>(p)] != 0) --p;
    if (p < 0) return true;
    cur[static_cast<size_t>(p)] = U' ';
    StoreText(core::FromCodePoints(cur));
    SetSelStart(p);
    Change();
    return true;
  }
  size_t p = static_cast<size_t>(pos);
  while (p < layout.size() && layout[p] != 0) ++p;
  if (p >= layout.size()) return true;
  cur[p] = ch;
  // The text is stored before the caret is set, because SetSelStart limits the caret to the stored
  // length. Change comes last, so its handlers see both.
  StoreText(core::FromCodePoints(cur));
  SetSelStart(static_cast<int>(p + 1));
  SetModified(true);
  Change();
  return true;
}

// --- Memo -------------------------------------------------------------------------

Memo::Memo(Component* owner) : CustomEdit(owner) { SetAutoSelect(false); }

std::vector<std::string> Memo::HardLines() const {
  core::StringList l;
  l.SetText(Text());
  return l.Lines();
}

// Gives start and length of each shown piece of one hard line. The width must be above 0, or the
// loop would not advance; both callers check that. An empty line gives one empty piece, so it
// still shows as a line.
std::vector<std::pair<size_t, size_t>> Memo::WrapPieces(std::u32string_view line) const {
  std::vector<std::pair<size_t, size_t>> pieces;
  const size_t w = static_cast<size_t>(wrap_width_);
  size_t from = 0;
  while (line.size() - from > w) {
    // Break at the last blank that leaves at most w characters before it.
    const size_t cut = line.substr(from).find_last_of(U' ', w);
    // Without a blank, or with only a leading one that would make an empty piece, the line is cut
    // at exactly w characters.
    if (cut == std::u32string_view::npos || cut == 0) {
      pieces.emplace_back(from, w);
      from += w;
    } else {
      pieces.emplace_back(from, cut);
      // The blank at the break belongs to no piece. With width 5, "hello world foo" gives the
      // pieces (0,5), (6,5) and (12,3).
      from += cut + 1;
    }
  }
  pieces.emplace_back(from, line.size() - from);
  return pieces;
}

core::StringList Memo::WrappedLines() const {
  std::vector<std::string> hard = HardLines();
  core::StringList out;
  if (!word_wrap_ || wrap_width_ <= 0) {
    for (const auto& l : hard) out.Add(l);
    return out;
  }
  for (const std::string& line : hard) {
    const std::u32string cps = core::ToCodePoints(line);
    for (const auto& [from, count] : WrapPieces(cps)) out.Add(Cut(cps, from, count));
  }
  return out;
}

// Uses WrapPieces as WrappedLines does, so an index means the same shown line in both. The result
// is a code point position usable as a caret position; an index that matches no line gives the end
// of the text.
int Memo::WrappedLineStart(int index) const {
  const std::u32string text = core::ToCodePoints(Text());
  const bool wraps = word_wrap_ && wrap_width_ > 0;
  int shown = 0;
  size_t start = 0;
  // Hard lines as the memo's lines split them: at CR LF, LF or CR.
  while (start < text.size()) {
    size_t end = text.find_first_of(U"\r\n", start);
    if (end == std::u32string::npos) end = text.size();
    const std::u32string_view line = std::u32string_view(text).substr(start, end - start);
    if (wraps) {
      for (const auto& piece : WrapPieces(line)) {
        if (shown++ == index) return static_cast<int>(start + piece.first);
      }
    } else if (shown++ == index) {
      return static_cast<int>(start);
    }
    start = end + 1;
    // CR LF is one line break, so the LF after a CR is skipped too: in "ab\r\ncd" the second line
    // starts at 4, not 3.
    if (end < text.size() && text[end] == U'\r' && start < text.size() && text[start] == U'\n') ++start;
  }
  return static_cast<int>(text.size());
}

// Enter and Tab depend on the same two flags that DefaultKeyPress tests; keep the two methods in
// agreement.
bool Memo::WantsKey(Word key) const {
  if (key == VK_RETURN) return WantReturns;
  if (key == VK_TAB) return WantTabs;
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

// Enter and Tab are handled here because CustomEdit::DefaultKeyPress passes on everything below 32
// except Backspace as not being text.
bool Memo::DefaultKeyPress(char32_t ch) {
  if (ch == U'\r') {
    if (!WantReturns) return false;
    if (!CanType()) return true;
    if (!BeforeTyping()) return true;
    SetSelText("\r\n");
    return true;
  }
  if (ch == U'\t') {
    if (!WantTabs) return false;
    if (!CanType()) return true;
    if (!BeforeTyping()) return true;
    SetSelText("\t");
    return true;
  }
  return CustomEdit::DefaultKeyPress(ch);
}

// MemoLines stores no lines: each access splits the memo's text again. For a loop over a long
// memo, take Strings() once instead of calling Count and the index operator every time.
int MemoLines::Count() const { return static_cast<int>(memo_.HardLines().size()); }

std::string MemoLines::operator[](int i) const {
  auto lines = memo_.HardLines();
  if (i < 0 || i >= static_cast<int>(lines.size()))
    throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return lines[static_cast<size_t>(i)];
}

namespace {
// Every line gets a line break, the last one too: "a" and "b" give "a\r\nb\r\n", and no lines give
// an empty text.
std::string Join(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t;
}
}  // namespace

int MemoLines::Add(const std::string& line) {
  auto lines = memo_.HardLines();
  lines.push_back(line);
  memo_.SetText(Join(lines));
  return static_cast<int>(lines.size()) - 1;
}

// An index out of range is pulled in rather than refused: -1 inserts at the top and a large one
// appends. Delete raises instead.
void MemoLines::Insert(int index, const std::string& line) {
  auto lines = memo_.HardLines();
  index = std::clamp(index, 0, static_cast<int>(lines.size()));
  lines.insert(lines.begin() + index, line);
  memo_.SetText(Join(lines));
}

void MemoLines::Delete(int index) {
  auto lines = memo_.HardLines();
  if (index < 0 || index >= static_cast<int>(lines.size()))
    throw core::Exception("List index out of bounds (" + std::to_string(index) + ")");
  lines.erase(lines.begin() + index);
  memo_.SetText(Join(lines));
}

void MemoLines::Clear() { memo_.SetText(""); }
// Built from the split lines, so it can differ from the memo's own text: a memo holding "a" gives
// "a\r\n" here.
std::string MemoLines::Text() const { return Join(memo_.HardLines()); }
void MemoLines::SetText(const std::string& text) { memo_.SetText(text); }

core::StringList MemoLines::Strings() const {
  core::StringList l;
  for (const auto& s : memo_.HardLines()) l.Add(s);
  return l;
}

void MemoLines::Assign(const core::StringList& lines) { memo_.SetText(lines.Text()); }

// --- DateEdit, SpinEdit -----------------------------------------------------------------

DateEdit::DateEdit(Component* owner) : CustomEdit(owner) {}

void DateEdit::SetDate(core::TDateTime d) {
  date_ = d;
  empty_ = false;
  CustomEdit::SetText(core::DateToStr(d));
}

// empty_ is what tells no date from the date 0, since date_ is 0 in both cases.
void DateEdit::Clear() {
  empty_ = true;
  date_ = 0;
  CustomEdit::SetText("");
}

// The text is read first; if it is not a date, the exception leaves before CustomEdit::DoExit
// runs.
void DateEdit::DoExit() {
  ReadTypedText();
  CustomEdit::DoExit();
}

void DateEdit::ReadTypedText() {
  std::string t = core::Trim(Text());
  if (t.empty()) {
    if (!empty_) Clear();
  } else {
    core::TDateTime d = 0;
    if (!core::TryStrToDate(t, d)) throw core::EConvertError("'" + t + "' is not a valid date");
    // Typed text that means the same date but is written differently is still set again, which
    // brings it into the form DateToStr gives.
    if (empty_ || d != date_ || Text() != core::DateToStr(d)) SetDate(d);
  }
}

TimeEdit::TimeEdit(Component* owner) : CustomEdit(owner) {}

void TimeEdit::SetTime(core::TDateTime t) {
  // Keeps the part of the day and drops days and sign: -1.25 becomes 0.25, which is six in the
  // morning.
  t = std::fabs(t - std::trunc(t));
  // Whole seconds, as the edit shows them; a fraction that rounds to a day is midnight.
  double seconds = std::round(t * 86400.0);
  if (seconds >= 86400.0) seconds = 0;
  time_ = seconds / 86400.0;
  // Midnight shows as an empty text, and DoExit reads an empty text as 0, so the two directions
  // agree.
  CustomEdit::SetText(time_ == 0 ? std::string() : core::FormatDateTime(core::DefaultFormatSettings().LongTimeFormat, time_));
}

void TimeEdit::DoExit() {
  const std::string t = core::Trim(Text());
  if (t.empty()) {
    SetTime(0);
  } else {
    core::TDateTime v = 0;
    if (!core::TryStrToTime(t, v)) throw core::EConvertError("'" + t + "' is not a valid time");
    SetTime(v);
  }
  CustomEdit::DoExit();
}

SpinEdit::SpinEdit(Component* owner) : CustomEdit(owner) { CustomEdit::SetText("0"); }

// The text is the only store of the value. Text that is no number counts as 0 and is then limited:
// with a range of 1 to 10, "abc" gives 1. Equal MinValue and MaxValue mean no range.
int SpinEdit::Value() const {
  int v = core::StrToIntDef(core::Trim(Text()), 0);
  if (MaxValue != MinValue) v = std::clamp(v, MinValue, MaxValue);
  return v;
}

void SpinEdit::SetValue(int v) {
  if (MaxValue != MinValue) v = std::clamp(v, MinValue, MaxValue);
  SetText(std::to_string(v));
}

bool SpinEdit::DefaultKeyDown(Word key, ShiftState shift) {
  if ((key == VK_UP || key == VK_DOWN) && !ReadOnly()) {
    // Value() limits what was typed before the step is added: with a maximum of 10, "50" and the
    // up key give 10 + 1, which SetValue brings back to 10.
    SetValue(Value() + (key == VK_UP ? Increment : -Increment));
    return true;
  }
  return CustomEdit::DefaultKeyDown(key, shift);
}

// --- Buttons -------------------------------------------------------------------------------

Button::Button(Component* owner) : Control(owner) {}

// The modal result is set before Control::Click, so code run by the click can still change it.
void Button::Click() {
  if (ModalResult != mrNone)
    if (Form* f = GetParentForm(this)) f->SetModalResult(ModalResult);
  Control::Click();
}

bool Button::DefaultKeyPress(char32_t ch) {
  if (ch == U'\r' || ch == U' ') {
    Click();
    return true;
  }
  return false;
}

void SpeedButton::SetDown(bool d) {
  if (d == down_) return;
  // In a group without AllowAllUp, a button that is down cannot be released directly; it comes up
  // only when another of its group goes down.
  if (!d && GroupIndex != 0 && !AllowAllUp) return;
  down_ = d;
  // The others are released by writing down_, because SetDown(false) would refuse just that in a
  // group without AllowAllUp.
  if (d && GroupIndex != 0 && Parent() != nullptr)
    for (Control* c : Parent()->Children())
      if (auto* sb = dynamic_cast<SpeedButton*>(c); sb != nullptr && sb != this && sb->GroupIndex == GroupIndex)
        sb->down_ = false;
}

void SpeedButton::Click() {
  if (GroupIndex != 0) SetDown(AllowAllUp ? !down_ : true);
  Control::Click();
}

// --- Choices ----------------------------------------------------------------------------------

CheckBox::CheckBox(Component* owner) : Control(owner) {}

void CheckBox::SetChecked(bool on) { SetState(on ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked); }

// A change made by code runs Control::Click just as a person's does, and setting the present state
// runs nothing. state_ is written first so that StateChanged and the click see the new value.
void CheckBox::SetState(CheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  StateChanged();
  Control::Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the grayed step
// is left out.
void CheckBox::ClickByUser() {
  if (ReadOnly()) return;
  switch (state_) {
    case CheckBoxState::cbUnchecked:
      SetState(AllowGrayed ? CheckBoxState::cbGrayed : CheckBoxState::cbChecked);
      break;
    case CheckBoxState::cbGrayed: SetState(CheckBoxState::cbChecked); break;
    case CheckBoxState::cbChecked: SetState(CheckBoxState::cbUnchecked); break;
  }
}

bool CheckBox::DefaultKeyPress(char32_t ch) {
  if (ch != U' ') return false;
  ClickByUser();
  return true;
}

RadioButton::RadioButton(Component* owner) : Control(owner) {}

// Radio buttons with the same parent form one group. The others are cleared through checked_, so
// only the button that becomes checked runs a click.
void RadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  if (!on) return;
  if (Parent() != nullptr)
    for (Control* c : Parent()->Children())
      if (auto* rb = dynamic_cast<RadioButton*>(c); rb != nullptr && rb != this) rb->checked_ = false;
  Control::Click();
}

void RadioButton::ClickByUser() { SetChecked(true); }

RadioGroup::RadioGroup(Component* owner) : Control(owner) {}

void RadioGroup::SetItemIndex(int index) {
  // With no items the upper limit is -1, so every index becomes -1, meaning nothing chosen.
  index = std::clamp(index, -1, items_.Count() - 1);
  if (index == item_index_) return;
  item_index_ = index;
  ItemIndexChanged();
  if (index >= 0) Control::Click();
}

// disabled_ grows only when SetItemEnabled needs it, so an index without an entry counts as
// enabled. SelectByUser therefore checks the range itself.
bool RadioGroup::ItemEnabled(int index) const {
  return index < 0 || static_cast<size_t>(index) >= disabled_.size() || !disabled_[static_cast<size_t>(index)];
}

void RadioGroup::SetItemEnabled(int index, bool on) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= disabled_.size()) disabled_.resize(static_cast<size_t>(index) + 1, false);
  disabled_[static_cast<size_t>(index)] = !on;
}

bool RadioGroup::SelectByUser(int index) {
  if (!Enabled() || ReadOnly() || index < 0 || index >= items_.Count() || !ItemEnabled(index)) return false;
  SetItemIndex(index);
  return true;
}

ComboBox::ComboBox(Component* owner) : CustomEdit(owner) {}

// Stores the item's text without calling Change; the paths for a person's choice call Change
// themselves after this.
void ComboBox::SetItemIndex(int index) {
  index = std::clamp(index, -1, items_.Count() - 1);
  item_index_ = index;
  StoreText(index >= 0 ? items_[index] : std::string());
}

bool ComboBox::SelectByUser(int index) {
  if (!Enabled() || ReadOnly() || index < -1 || index >= items_.Count()) return false;
  if (OnDropDown) OnDropDown(this);
  // The text is compared as well as the index, since it may no longer be that of the item.
  // OnSelect and OnCloseUp run even when the same item is picked again.
  if (index != item_index_ || Text() != (index >= 0 ? items_[index] : std::string())) {
    SetItemIndex(index);
    Change();
  }
  if (OnSelect) OnSelect(this);
  if (OnCloseUp) OnCloseUp(this);
  return true;
}

void ComboBox::SortItems() {
  if (!Sorted) return;
  std::vector<std::string> v = items_.Lines();
  std::stable_sort(v.begin(), v.end(),
                   [](const std::string& a, const std::string& b) { return core::CompareText(a, b) < 0; });
  // Sorting moves the items, so the chosen one is remembered by its text and looked up afterwards:
  // with "b", "a" and index 0, the index becomes 1.
  std::string sel = item_index_ >= 0 ? items_[item_index_] : std::string();
  items_.Clear();
  for (auto& s : v) items_.Add(s);
  if (!sel.empty()) item_index_ = items_.IndexOf(sel);
}

bool ComboBox::DefaultKeyPress(char32_t ch) {
  if (Style != ComboBoxStyle::csDropDownList) {
    bool used = CustomEdit::DefaultKeyPress(ch);
    // After typing, the index follows the text: it is -1 unless an item equals the text exactly,
    // and the last of several equal items wins.
    item_index_ = -1;
    for (int i = 0; i < items_.Count(); ++i)
      if (items_[i] == Text()) item_index_ = i;
    return used;
  }
  if (ch < 32) return false;
  std::string prefix = core::FromCodePoint(ch);
  // A drop-down list takes a key as the first letter of an item, ignoring case. The search starts
  // at the top each time, so the same letter again stays on the first match.
  for (int i = 0; i < items_.Count(); ++i)
    if (core::SameText(core::Copy(items_[i], 1, 1), prefix)) {
      if (i != item_index_ && !ReadOnly()) {
        SetItemIndex(i);
        Change();
        if (OnSelect) OnSelect(this);
      }
      return true;
    }
  return true;
}

ListBox::ListBox(Component* owner) : Control(owner) { SetColor(clWindow); }

// With MultiSelect the current item and the selected ones are separate, and moving the index
// leaves selected_ as it is.
void ListBox::SetItemIndex(int index) {
  item_index_ = std::clamp(index, -1, items_.Count() - 1);
  if (!MultiSelect) selected_.clear();
}

bool ListBox::Selected(int index) const {
  if (!MultiSelect) return index >= 0 && index == item_index_;
  return index >= 0 && static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
}

void ListBox::SetSelected(int index, bool on) {
  if (index < 0 || index >= items_.Count()) return;
  if (!MultiSelect) {
    if (on) item_index_ = index;
    else if (item_index_ == index) item_index_ = -1;
    return;
  }
  // selected_ is sized on first need; Selected treats missing entries as not selected.
  if (selected_.size() < static_cast<size_t>(items_.Count())) selected_.resize(static_cast<size_t>(items_.Count()));
  selected_[static_cast<size_t>(index)] = on;
}

int ListBox::SelCount() const {
  if (!MultiSelect) return item_index_ >= 0 ? 1 : 0;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

// A person's pick replaces the whole selection, also with MultiSelect, where only this item stays
// selected. Picking the current item again still runs a click.
bool ListBox::SelectByUser(int index) {
  if (!Enabled() || index < 0 || index >= items_.Count()) return false;
  item_index_ = index;
  selected_.assign(static_cast<size_t>(items_.Count()), false);
  if (MultiSelect) selected_[static_cast<size_t>(index)] = true;
  Control::Click();
  return true;
}

// --- Progress, pages, tabs ---------------------------------------------------------------------

ProgressBar::ProgressBar(Component* owner) : Control(owner) { SetTabStop(false); }
// std::clamp needs Min to be no greater than Max, so set a valid range before the position.
void ProgressBar::SetPosition(int p) { position_ = std::clamp(p, Min, Max); }

TabSheet::TabSheet(Component* owner) : Control(owner) { SetTabStop(false); }

// Takes the sheet out of pages_, which holds plain pointers. If the page control is freed first,
// its destructor clears page_control_ and nothing is done here.
TabSheet::~TabSheet() {
  if (page_control_ != nullptr) page_control_->RemovePage(this);
}

void TabSheet::SetPageControl(ui::PageControl* pc) {
  if (pc == page_control_) return;
  if (page_control_ != nullptr) page_control_->RemovePage(this);
  // RemovePage sets page_control_ to null, so the new control is stored only after it. The parent
  // is set before AddPage, which may make this the active page.
  page_control_ = pc;
  SetParent(pc);
  if (pc != nullptr) pc->AddPage(this);
}

void TabSheet::SetTabVisible(bool on) {
  if (on == tab_visible_) return;
  tab_visible_ = on;
  if (page_control_ == nullptr) return;
  // Hiding the tab of the active page moves on to the next visible one, or to no page. Showing a
  // tab while no page is active makes it the active one.
  if (!on && page_control_->ActivePage() == this) page_control_->SetActivePage(page_control_->FindNextPage(this, true));
  else if (on && page_control_->ActivePage() == nullptr) page_control_->SetActivePage(this);
}

int TabSheet::PageIndex() const {
  if (page_control_ == nullptr) return -1;
  auto& p = page_control_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

PageControl::PageControl(Component* owner) : Control(owner) {}

PageControl::~PageControl() {
  for (TabSheet* p : pages_) p->page_control_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

TabSheet* PageControl::Pages(int i) const {
  if (i < 0 || i >= PageCount()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return pages_[static_cast<size_t>(i)];
}

void PageControl::AddPage(TabSheet* p) {
  pages_.push_back(p);
  // The first page with a visible tab becomes active without an OnShow; every later one starts
  // hidden.
  if (active_ == nullptr && p->TabVisible()) {
    active_ = p;
    p->Control::SetVisible(true);
  } else {
    p->Control::SetVisible(false);
  }
}

namespace {

//! Whether c or one of its owners is being freed: no event may run for it then,
//! since the components freed before it may be the ones its handlers touch.
bool BeingFreed(const Component* c) {
  for (; c != nullptr; c = c->Owner())
    if (c->Destroying()) return true;
  return false;
}

}  // namespace

void PageControl::RemovePage(TabSheet* p) {
  // The sheet leaves the list and active_ before another page is chosen, so ChangeActivePage has
  // no old page to hide and runs no OnHide on a sheet that may be in its destructor.
  pages_.erase(std::remove(pages_.begin(), pages_.end(), p), pages_.end());
  p->page_control_ = nullptr;
  if (active_ == p) {
    active_ = nullptr;
    // A sheet freed with its form shows no other page: the sheets' OnShow
    // handlers would run on a form half freed.
    if (BeingFreed(p->Owner()) || BeingFreed(this)) return;
    if (TabSheet* next = FindNextPage(nullptr, true)) SetActivePage(next);
  }
}

void PageControl::SetActivePage(TabSheet* page) { ChangeActivePage(page); }

// Returns false, with the active page unchanged, when the page belongs to another control or the
// focus refuses to leave. A null page is allowed and leaves none active. SetActivePage drops this
// result; SelectByUser needs it.
bool PageControl::ChangeActivePage(TabSheet* page) {
  if (page == active_) return true;
  if (page != nullptr && page->page_control_ != this) return false;
  Form* form = GetParentForm(this);
  if (form != nullptr && active_ != nullptr && form->ActiveControl() != nullptr &&
      active_->ContainsControl(form->ActiveControl())) {
    // The focus leaves the page that goes away (the focused control's exit
    // runs). A control that keeps the focus (a value out of range) keeps its
    // page too.
    form->SetActiveControl(CanFocus() ? this : nullptr);
    if (form->ActiveControl() != nullptr && active_->ContainsControl(form->ActiveControl())) return false;
  }
  TabSheet* old = active_;
  // Set before the visibility changes and the OnHide and OnShow handlers, so that they already
  // find the new page active.
  active_ = page;
  if (old != nullptr) {
    old->Control::SetVisible(false);
    if (old->OnHide) old->OnHide(old);
  }
  if (page != nullptr) {
    page->Control::SetVisible(true);
    if (page->OnShow) page->OnShow(page);
  }
  return true;
}

int PageControl::ActivePageIndex() const { return active_ != nullptr ? active_->PageIndex() : -1; }

// A negative index means no page, while one past the end raises in Pages.
void PageControl::SetActivePageIndex(int i) { SetActivePage(i < 0 ? nullptr : Pages(i)); }

TabSheet* PageControl::FindNextPage(TabSheet* current, bool forward) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(pages_.begin(), pages_.end(), current);
  // When current is not in the list, the start is chosen so that the first step lands on the first
  // page going forward, or the last going back. RemovePage uses this with nullptr.
  int start = it == pages_.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    // Wraps round at both ends: with 3 pages and current at 2, forward looks at 0, 1 and then 2,
    // which is current itself and is passed over. Adding n keeps the backward index from going
    // below 0.
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    TabSheet* p = pages_[static_cast<size_t>(i)];
    if (p != current && p->TabVisible()) return p;
  }
  return nullptr;
}

bool PageControl::SelectByUser(TabSheet* page) {
  if (page == nullptr || page->page_control_ != this || !page->TabVisible() || !Enabled()) return false;
  if (page == active_) return true;
  bool allow = true;
  // OnChanging may refuse before anything moves, then the focus may refuse in ChangeActivePage,
  // and Change runs only after the page has really changed.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  if (!ChangeActivePage(page)) return false;
  Change();
  return true;
}

TabControl::TabControl(Component* owner) : Control(owner) {}

// Runs no event; OnChanging and Change belong to SelectByUser.
void TabControl::SetTabIndex(int i) { tab_index_ = std::clamp(i, -1, tabs_.Count() - 1); }

bool TabControl::SelectByUser(int i) {
  if (!Enabled() || i < 0 || i >= tabs_.Count()) return false;
  if (i == tab_index_) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  tab_index_ = i;
  Change();
  return true;
}

}  // namespace ui
