// The standard controls of the headless model: containers (panel, group box,
// tool bar, scroll box), labels, edits (plain, masked, memo, date, spin),
// check boxes and radio buttons, radio groups, combo and list boxes, buttons
// and speed buttons, images, progress bars, page controls with tab sheets,
// and the tab strip. Each keeps the state and raises the events the system's
// code relies on; typing and clicking by a person go through ui/Dispatch.h.
// UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/ui/Control.h"

namespace ui {

// --- Containers and decoration ------------------------------------------------

class Panel : public Control {
 public:
  explicit Panel(Component* owner = nullptr);
  UI_CLASS_NAME("TPanel")
};

class GroupBox : public Control {
 public:
  explicit GroupBox(Component* owner = nullptr);
  UI_CLASS_NAME("TGroupBox")
};

class ScrollBox : public Control {
 public:
  explicit ScrollBox(Component* owner = nullptr);
  UI_CLASS_NAME("TScrollBox")
};

class ToolBar : public Control {
 public:
  explicit ToolBar(Component* owner = nullptr);
  UI_CLASS_NAME("TToolBar")
};

//! A graphic control (never focused): bevels, dividers.
class GraphicControl : public Control {
 public:
  explicit GraphicControl(Component* owner = nullptr);
  UI_CLASS_NAME("TGraphicControl")
  bool IsWindowed() const override { return false; }
};

class Bevel : public GraphicControl {
 public:
  explicit Bevel(Component* owner = nullptr) : GraphicControl(owner) {}
  UI_CLASS_NAME("TBevel")
};

enum class ToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class ToolButton : public GraphicControl {
 public:
  explicit ToolButton(Component* owner = nullptr) : GraphicControl(owner) {}
  UI_CLASS_NAME("TToolButton")
  ToolButtonStyle Style = ToolButtonStyle::tbsButton;
};

class Label : public GraphicControl {
 public:
  explicit Label(Component* owner = nullptr);
  UI_CLASS_NAME("TLabel")
  //! The control that its accelerator focuses.
  Control* FocusControl() const { return focus_control_; }
  void SetFocusControl(Control* c) { focus_control_ = c; }
  ui::Alignment Alignment() const { return alignment_; }
  void SetAlignment(ui::Alignment a) { alignment_ = a; }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on) { word_wrap_ = on; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }

 private:
  Control* focus_control_ = nullptr;
  ui::Alignment alignment_ = ui::Alignment::LeftJustify;
  bool word_wrap_ = false;
  bool transparent_ = false;
};

class Image : public GraphicControl {
 public:
  explicit Image(Component* owner = nullptr) : GraphicControl(owner) {}
  UI_CLASS_NAME("TImage")
  //! Reads the picture's bytes; raises core::Exception when the file cannot be read.
  void LoadFromFile(const std::string& path);
  void Clear() { picture_.clear(); file_.clear(); }
  bool Empty() const { return picture_.empty(); }
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string bytes) { picture_ = std::move(bytes); }
  //! The file the picture came from, "" when set otherwise.
  const std::string& FileName() const { return file_; }
  bool Stretch = false;

 private:
  std::string picture_;
  std::string file_;
};

// --- Edits ---------------------------------------------------------------------

enum class EditCharCase { ecNormal, ecUpperCase, ecLowerCase };

//! The single-line edit: text, caret and selection (in characters), case
//! conversion, maximum length, read-only. Typing inserts at the caret,
//! replacing the selection, and raises OnChange.
class CustomEdit : public Control {
 public:
  explicit CustomEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TCustomEdit")

  void SetText(const std::string& text) override;
  EditCharCase CharCase() const { return char_case_; }
  //! Also converts the current text.
  void SetCharCase(EditCharCase c);
  //! 0: no limit; typing stops at the limit (text set by code is kept whole).
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int n) { max_length_ = n; }
  char32_t PasswordChar() const { return password_char_; }
  void SetPasswordChar(char32_t c) { password_char_ = c; }
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool on) { auto_select_ = on; }

  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelStart(int pos);
  void SetSelLength(int len);
  std::string SelText() const;
  //! Replaces the selection by text, as typing or pasting would (raises OnChange).
  void SetSelText(const std::string& text);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void Clear() { SetText(""); }
  //! Set when the text changes, cleared by code.
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }

  void DoEnter() override;
  bool DefaultKeyPress(char32_t ch) override;
  bool DefaultKeyDown(Word key, ShiftState shift) override;

 protected:
  //! Whether the edit accepts typing now (not read-only; data-aware edits
  //! also need an editable field).
  virtual bool CanType() const { return !ReadOnly(); }
  //! Called before typing changes the text; false refuses the key (data-aware
  //! edits start the dataset's edit here). Exceptions propagate.
  virtual bool BeforeTyping() { return true; }
  std::string ApplyCharCase(const std::string& s) const;
  //! The limit typing respects (data-aware edits add their field's size).
  virtual int TypingLimit() const { return max_length_; }

 private:
  //! The text's length in characters, counted again only when the text changed.
  int TextLength() const;

  mutable uint64_t counted_version_ = UINT64_MAX;
  mutable int counted_length_ = 0;
  EditCharCase char_case_ = EditCharCase::ecNormal;
  int max_length_ = 0;
  char32_t password_char_ = 0;
  bool auto_select_ = true;
  int sel_start_ = 0;
  int sel_length_ = 0;
  bool modified_ = false;
};

class Edit : public CustomEdit {
 public:
  explicit Edit(Component* owner = nullptr) : CustomEdit(owner) {}
  UI_CLASS_NAME("TEdit")
};

//! An edit with an input mask of the class library's form "!99/99/9999;1;_":
//! the literal characters stay in place and typing fills the blanks (a digit
//! blank refuses letters; a literal typed where the mask has one steps over
//! it; typing over a selection empties its blanks first). The empty text of a
//! date mask reads "  /  /    ".
class MaskEdit : public CustomEdit {
 public:
  explicit MaskEdit(Component* owner = nullptr) : CustomEdit(owner) {}
  UI_CLASS_NAME("TMaskEdit")
  const std::string& EditMask() const { return mask_; }
  //! Sets the mask and shows its empty text.
  void SetEditMask(const std::string& mask);
  //! The text with the blanks as blanks ("  /  /    " when empty).
  void SetText(const std::string& text) override;
  bool DefaultKeyPress(char32_t ch) override;
  //! The text without the mask's literals when the mask does not keep them.
  std::string EditText() const { return Text(); }

 private:
  std::string mask_;   // the mask part only ("!99/99/9999")
  std::u32string Skeleton() const;
};

//! The lines of a memo: its hard lines (the text split at CR LF, LF or CR),
//! for reading and writing alike, whatever the memo's width. The lines as
//! the memo shows them, wrapped at its width, are Memo::WrappedLines().
class Memo;
class MemoLines {
 public:
  explicit MemoLines(Memo& memo) : memo_(memo) {}
  int Count() const;
  std::string operator[](int i) const;
  int Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();
  //! The lines, each followed by CR LF.
  std::string Text() const;
  void SetText(const std::string& text);
  //! A copy of the lines.
  core::StringList Strings() const;
  void Assign(const core::StringList& lines);

 private:
  Memo& memo_;
};

class Memo : public CustomEdit {
 public:
  explicit Memo(Component* owner = nullptr);
  UI_CLASS_NAME("TMemo")
  MemoLines& Lines() { return lines_; }
  const MemoLines& Lines() const { return lines_; }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on) { word_wrap_ = on; }
  //! The width of a line in characters for the word wrap; 0: no wrapping.
  int WrapWidth() const { return wrap_width_; }
  void SetWrapWidth(int chars) { wrap_width_ = chars; }
  bool WantReturns = true;
  bool WantTabs = false;
  //! The text split into its hard lines (CR LF, LF or CR): what Lines() reads.
  std::vector<std::string> HardLines() const;
  //! The lines as the memo shows them: with WordWrap on and a wrap width, a
  //! hard line longer than the width breaks at the last blank that leaves at
  //! most the width before it (the blank is dropped), or hard at the width
  //! when there is none; otherwise the hard lines. Read-only: for layouts that
  //! print what the memo shows.
  core::StringList WrappedLines() const;
  //! Where shown line index (0-based) of WrappedLines() begins in Text(), in
  //! characters from its start; the text's length when the memo shows no
  //! such line.
  int WrappedLineStart(int index) const;

  bool WantsKey(Word key) const override;
  bool DefaultKeyPress(char32_t ch) override;

 private:
  //! The shown lines of one hard line when wrapping: (first character, count).
  std::vector<std::pair<size_t, size_t>> WrapPieces(std::u32string_view line) const;

  MemoLines lines_{*this};
  bool word_wrap_ = true;
  int wrap_width_ = 0;
};

//! The date edit: a date or no date (empty). Text is the date under the short
//! date format; text typed is read back when the edit is left.
class DateEdit : public CustomEdit {
 public:
  explicit DateEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TDateEdit")
  bool Empty() const { return empty_; }
  //! The date; 0 when empty.
  core::TDateTime Date() const { return empty_ ? 0 : date_; }
  void SetDate(core::TDateTime d);
  void Clear();
  //! Reads the typed text: empty text clears, else it must be a date
  //! (core::EConvertError "'x' is not a valid date"; the focus stays).
  void DoExit() override;

 protected:
  //! The typed-text step of DoExit.
  void ReadTypedText();

 private:
  core::TDateTime date_ = 0;
  bool empty_ = true;
};

//! A time edit: a time of day, or none. Time() is the fraction of a day, 0
//! when no time was given (so midnight reads as not given, as the layouts
//! that print a time only when it is not 0 expect); the text is the time in
//! the long time format ("hh:nn:ss"), "" when none. Typed text is read back
//! when the edit is left.
class TimeEdit : public CustomEdit {
 public:
  explicit TimeEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TTimeEdit")
  core::TDateTime Time() const { return time_; }
  //! Takes the time part of t; 0 clears the edit.
  void SetTime(core::TDateTime t);
  //! Reads the typed text: empty text clears, else it must be a time
  //! (core::EConvertError "'x' is not a valid time"; the focus stays).
  void DoExit() override;

 private:
  core::TDateTime time_ = 0;
};

class SpinEdit : public CustomEdit {
 public:
  explicit SpinEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TSpinEdit")
  //! The text as a whole number (0 when it is none), kept in the range when one is set.
  int Value() const;
  void SetValue(int v);
  int MinValue = 0, MaxValue = 0, Increment = 1;
  bool DefaultKeyDown(Word key, ShiftState shift) override;
};

// --- Buttons -----------------------------------------------------------------

//! A push button. Click sets the form's modal result to ModalResult (when not
//! mrNone) and runs OnClick. Default / Cancel buttons are clicked by Enter /
//! Esc when the focused control does not use the key.
class Button : public Control {
 public:
  explicit Button(Component* owner = nullptr);
  UI_CLASS_NAME("TButton")
  int ModalResult = 0;
  bool Default = false;
  bool Cancel = false;
  void Click() override;
  bool DefaultKeyPress(char32_t ch) override;
};

class BitBtn : public Button {
 public:
  explicit BitBtn(Component* owner = nullptr) : Button(owner) {}
  UI_CLASS_NAME("TBitBtn")
};

//! A flat tool-bar button: never takes the focus, so the focused edit keeps
//! its pending input while it is clicked.
class SpeedButton : public GraphicControl {
 public:
  explicit SpeedButton(Component* owner = nullptr) : GraphicControl(owner) {}
  UI_CLASS_NAME("TSpeedButton")
  bool Flat = false;
  bool AllowAllUp = false;
  int GroupIndex = 0;
  bool Down() const { return down_; }
  void SetDown(bool d);
  void Click() override;

 private:
  bool down_ = false;
};

// --- Choices -------------------------------------------------------------------

enum class CheckBoxState { cbUnchecked, cbChecked, cbGrayed };

//! A check box. Setting Checked from code or a click raises OnClick, as in
//! the class library.
class CheckBox : public Control {
 public:
  explicit CheckBox(Component* owner = nullptr);
  UI_CLASS_NAME("TCheckBox")
  bool Checked() const { return state_ == CheckBoxState::cbChecked; }
  virtual void SetChecked(bool on);
  CheckBoxState State() const { return state_; }
  virtual void SetState(CheckBoxState s);
  bool AllowGrayed = false;
  //! A person's click: unchecked goes to grayed when allowed, else to
  //! checked; grayed goes to checked; checked to unchecked. It runs OnClick;
  //! a read-only box does not change.
  void ClickByUser() override;
  //! Space toggles like a click.
  bool DefaultKeyPress(char32_t ch) override;

 protected:
  //! The state changed (before OnClick).
  virtual void StateChanged() {}

 private:
  CheckBoxState state_ = CheckBoxState::cbUnchecked;
};

//! A radio button: checking it unchecks the radio buttons of the same parent.
class RadioButton : public Control {
 public:
  explicit RadioButton(Component* owner = nullptr);
  UI_CLASS_NAME("TRadioButton")
  bool Checked() const { return checked_; }
  //! Checking raises OnClick and unchecks the siblings.
  void SetChecked(bool on);
  //! A person's click checks the button (OnClick when it was unchecked).
  void ClickByUser() override;

 private:
  bool checked_ = false;
};

//! A group of radio items laid out in Columns; ItemIndex -1 is none. Setting
//! ItemIndex to another item raises OnClick, as in the class library.
class RadioGroup : public Control {
 public:
  explicit RadioGroup(Component* owner = nullptr);
  UI_CLASS_NAME("TRadioGroup")
  core::StringList& Items() { return items_; }
  const core::StringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  virtual void SetItemIndex(int index);
  int Columns = 1;
  //! Per-item Enabled (the class library's Buttons[i].Enabled).
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool on);
  //! A person picks item index: ignored when the group or the item is disabled
  //! or read-only; returns whether it was taken.
  virtual bool SelectByUser(int index);

 protected:
  //! ItemIndex changed (before OnClick).
  virtual void ItemIndexChanged() {}
  //! Sets the item index without any event.
  void StoreItemIndex(int index) { item_index_ = index < -1 || index >= items_.Count() ? -1 : index; }

 private:
  core::StringList items_;
  int item_index_ = -1;
  std::vector<bool> disabled_;
};

enum class ComboBoxStyle { csDropDown, csSimple, csDropDownList };

//! A combo box. With csDropDownList the text is always the selected item's;
//! with csDropDown the text is free and selecting an item copies it. Setting
//! ItemIndex from code raises nothing; a person's choice raises OnChange and OnSelect.
class ComboBox : public CustomEdit {
 public:
  explicit ComboBox(Component* owner = nullptr);
  UI_CLASS_NAME("TComboBox")
  core::StringList& Items() { return items_; }
  const core::StringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  virtual void SetItemIndex(int index);
  ComboBoxStyle Style = ComboBoxStyle::csDropDown;
  bool Sorted = false;
  int DropDownCount = 8;
  NotifyEvent OnSelect;
  NotifyEvent OnDropDown;
  NotifyEvent OnCloseUp;
  //! A person opens the list (OnDropDown), picks index (OnChange, OnSelect)
  //! and closes it (OnCloseUp). Ignored when disabled or read-only.
  virtual bool SelectByUser(int index);
  //! Sorts Items when Sorted is set (call after filling them).
  void SortItems();
  bool DefaultKeyPress(char32_t ch) override;

 private:
  core::StringList items_;
  int item_index_ = -1;
};

class ListBox : public Control {
 public:
  explicit ListBox(Component* owner = nullptr);
  UI_CLASS_NAME("TListBox")
  core::StringList& Items() { return items_; }
  const core::StringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  bool MultiSelect = false;
  bool Sorted = false;
  bool Selected(int index) const;
  void SetSelected(int index, bool on);
  int SelCount() const;
  //! A person clicks item index: it becomes the item index (the only selected
  //! one), then OnClick. Ignored when disabled.
  bool SelectByUser(int index);

 private:
  core::StringList items_;
  int item_index_ = -1;
  std::vector<bool> selected_;
};

// --- Progress, pages, tabs ------------------------------------------------------

class ProgressBar : public Control {
 public:
  explicit ProgressBar(Component* owner = nullptr);
  UI_CLASS_NAME("TProgressBar")
  int Min = 0, Max = 100, Step = 10;
  int Position() const { return position_; }
  void SetPosition(int p);
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int delta) { SetPosition(position_ + delta); }

 private:
  int position_ = 0;
};

class PageControl;

//! One page of a page control; it shows only while it is the active page.
class TabSheet : public Control {
 public:
  explicit TabSheet(Component* owner = nullptr);
  ~TabSheet() override;
  UI_CLASS_NAME("TTabSheet")
  ui::PageControl* PageControl() const { return page_control_; }
  //! Puts the sheet on a page control (also its parent), as the last page.
  void SetPageControl(ui::PageControl* pc);
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool on);
  //! Index among the page control's pages, -1 without one.
  int PageIndex() const;
  NotifyEvent OnShow;
  NotifyEvent OnHide;

 private:
  friend class PageControl;
  ui::PageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

using TabChangingEvent = std::function<void(Component* sender, bool& allowChange)>;

class PageControl : public Control {
 public:
  explicit PageControl(Component* owner = nullptr);
  ~PageControl() override;
  UI_CLASS_NAME("TPageControl")
  int PageCount() const { return static_cast<int>(pages_.size()); }
  //! Page i; out of range raises core::Exception.
  TabSheet* Pages(int i) const;
  TabSheet* ActivePage() const { return active_; }
  //! Shows page (nullptr: none); from code no OnChanging/OnChange, as in the
  //! class library. The sheets' OnHide / OnShow run. When the focus is on the
  //! page that goes away and its control refuses to leave (CanExit), the page
  //! stays; an exception of the control's exit propagates and the page stays.
  void SetActivePage(TabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  //! A person clicks the tab of page: OnChanging may refuse; then the page
  //! shows and OnChange runs. A hidden tab or disabled control ignores it.
  bool SelectByUser(TabSheet* page);
  //! The next or previous visible tab after the active one (wraps); nullptr without one.
  TabSheet* FindNextPage(TabSheet* current, bool forward) const;
  TabChangingEvent OnChanging;

 private:
  friend class TabSheet;
  //! SetActivePage; false when the focused control kept its page.
  bool ChangeActivePage(TabSheet* page);
  void AddPage(TabSheet* p);
  void RemovePage(TabSheet* p);
  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
};

//! A strip of tabs without pages.
class TabControl : public Control {
 public:
  explicit TabControl(Component* owner = nullptr);
  UI_CLASS_NAME("TTabControl")
  core::StringList& Tabs() { return tabs_; }
  const core::StringList& Tabs() const { return tabs_; }
  int TabIndex() const { return tab_index_; }
  void SetTabIndex(int i);
  //! A person clicks tab i: OnChanging may refuse; then OnChange.
  bool SelectByUser(int i);
  TabChangingEvent OnChanging;

 private:
  core::StringList tabs_;
  int tab_index_ = -1;
};

}  // namespace ui
