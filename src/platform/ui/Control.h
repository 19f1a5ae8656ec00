// Control: a visible element of a form in the headless control model. Nothing
// is drawn; a control holds the properties the system's behaviour depends on
// (Enabled, Visible, ReadOnly, Color, Font, Caption/Text, Hint, geometry, tab
// order), sits in a parent/child tree that is separate from ownership, takes
// the focus, and raises its events through replaceable slots
// (std::function members that can be read, cleared, kept and called again).
//
// Calling Click(), SetText() and the like from code runs the events at once
// and lets their exceptions propagate, as code calling them in the class
// library does; what a person does goes through ui/Dispatch.h, where an
// escaping exception reaches the application's handler. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keys.h"

namespace ui {

class Form;
class PopupMenu;

//! Key down/up: the key may be set to 0 to consume it.
using KeyEvent = std::function<void(Component* sender, Word& key, ShiftState shift)>;
//! Key press: the character may be changed, or set to 0 to consume it.
using KeyPressEvent = std::function<void(Component* sender, char32_t& key)>;

enum class MouseButton { mbLeft, mbRight, mbMiddle };
//! Mouse down/up on the control at (x, y) in its coordinates.
using MouseEvent = std::function<void(Component* sender, MouseButton button, ShiftState shift, int x, int y)>;

enum class DragState { dsDragEnter, dsDragLeave, dsDragMove };
enum class DragMode { dmManual, dmAutomatic };
//! Over the target at (x, y) in its coordinates: set accept to allow the drop.
using DragOverEvent =
    std::function<void(Component* sender, Component* source, int x, int y, DragState state, bool& accept)>;
using DragDropEvent = std::function<void(Component* sender, Component* source, int x, int y)>;

class Control : public Component {
 public:
  explicit Control(Component* owner = nullptr);
  //! Leaves the parent (children stay with their owners; a child without an
  //! owner is freed with its parent) and drops the focus of its form.
  ~Control() override;
  UI_CLASS_NAME("TControl")

  // --- Tree -------------------------------------------------------------
  Control* Parent() const { return parent_; }
  //! Moves the control under parent (nullptr: out of the tree); it joins the
  //! end of the parent's children and tab order.
  void SetParent(Control* parent);
  int ControlCount() const { return static_cast<int>(children_.size()); }
  //! Child i in insertion order; out of range raises core::Exception.
  Control* Controls(int i) const;
  const std::vector<Control*>& Children() const { return children_; }
  //! The form at the top of the parent chain (the control itself for a form), or nullptr.
  Form* ParentForm() const;
  //! Whether c is this control or lies below it in the tree.
  bool ContainsControl(const Control* c) const;

  // --- Properties ---------------------------------------------------------
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  //! Visible itself and every parent visible.
  bool Showing() const;
  //! Read-only where the control has the notion (edits, grids, memos,
  //! data-aware controls); other controls keep the value and ignore it.
  bool ReadOnly() const { return read_only_; }
  virtual void SetReadOnly(bool readOnly) { read_only_ = readOnly; }

  ui::Color Color() const { return color_; }
  void SetColor(ui::Color color) { color_ = color; }
  const ui::Font& Font() const { return font_; }
  //! The font for in-place changes: `FontRef().Color = clRed`.
  ui::Font& FontRef() { return font_; }
  void SetFont(const ui::Font& font) { font_ = font; }

  //! Caption and Text are the same window text, as in the class library.
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& caption) { SetText(caption); }
  const std::string& Text() const { return text_; }
  //! Changes the text; controls with an OnChange raise it when it differs.
  virtual void SetText(const std::string& text);

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool on) { show_hint_ = on; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetBounds(int left, int top, int width, int height);
  ui::Align Align() const { return align_; }
  void SetAlign(ui::Align a) { align_ = a; }
  ui::Cursor Cursor() const { return cursor_; }
  void SetCursor(ui::Cursor c) { cursor_ = c; }

  ui::PopupMenu* PopupMenu() const { return popup_; }
  void SetPopupMenu(ui::PopupMenu* menu) { popup_ = menu; }

  // --- Focus and tab order ------------------------------------------------
  //! Whether the control can hold the focus at all (graphic controls such as
  //! labels, speed buttons and images cannot).
  virtual bool IsWindowed() const { return true; }
  //! Position among the parent's windowed children (0-based), -1 without parent.
  int TabOrder() const;
  //! Moves the control in its parent's tab order (clamped to the list).
  void SetTabOrder(int order);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool on) { tab_stop_ = on; }
  //! Windowed, on a visible and enabled form, itself and every parent visible and enabled.
  bool CanFocus() const;
  bool Focused() const;
  //! Makes the control the active control of its form. Raises core::Exception
  //! "Cannot focus a disabled or invisible window" when CanFocus is false;
  //! an exception of the previous control's exit propagates and leaves the focus there.
  void SetFocus();
  //! The windowed descendants in tab order, depth first (the form's tab cycle).
  std::vector<Control*> TabCycle() const;

  // --- Events ---------------------------------------------------------------
  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  NotifyEvent OnEnter;
  NotifyEvent OnExit;
  NotifyEvent OnChange;
  KeyEvent OnKeyDown;
  KeyEvent OnKeyUp;
  KeyPressEvent OnKeyPress;
  //! The pointer came over the control / left it.
  NotifyEvent OnMouseEnter;
  NotifyEvent OnMouseLeave;
  //! A mouse button went down / up over the control (a person's click runs
  //! down, the click, then up).
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  DragOverEvent OnDragOver;
  DragDropEvent OnDragDrop;
  ui::DragMode DragMode = ui::DragMode::dmManual;

  //! Runs OnClick (also on a disabled control: the class library's Click
  //! does not check; buttons set their form's modal result first).
  virtual void Click();
  //! What a person's click does: Click() for most controls; a check box
  //! toggles, a radio button checks itself (their state change runs OnClick).
  virtual void ClickByUser() { Click(); }
  virtual void DblClick();
  //! Run OnMouseEnter / OnMouseLeave / OnMouseDown / OnMouseUp.
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
  virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);

  // --- Hooks of the key and focus dispatch (ui/Form.cpp, ui/Dispatch.cpp) --
  //! OnKeyDown of the control.
  virtual void KeyDown(Word& key, ShiftState shift);
  virtual void KeyUp(Word& key, ShiftState shift);
  //! OnKeyPress of the control.
  virtual void KeyPress(char32_t& key);
  //! What the control itself does with a key nobody consumed (an edit moves
  //! its caret, a grid its row); returns whether it used the key.
  virtual bool DefaultKeyDown(Word key, ShiftState shift);
  //! What the control does with a typed character nobody consumed (an edit
  //! inserts it); returns whether it used it.
  virtual bool DefaultKeyPress(char32_t ch);
  //! Whether the control keeps Tab / Enter / arrows for itself instead of the form.
  virtual bool WantsKey(Word key) const { (void)key; return false; }
  //! Leaving the control: false keeps the focus in it (a range check). May raise.
  virtual bool CanExit() { return true; }
  //! The control got the focus: OnEnter.
  virtual void DoEnter();
  //! The control lost the focus: OnExit (data-aware controls write their field first).
  virtual void DoExit();

 protected:
  //! The text changed (SetText or typing): raises OnChange.
  virtual void Change();
  //! Stores the text without raising events.
  void StoreText(const std::string& text) {
    text_ = text;
    ++text_version_;
  }
  //! Adds more at the text's end without raising events (typing at the end:
  //! the text is not copied again).
  void AppendStoredText(const std::string& more) {
    text_ += more;
    ++text_version_;
  }
  //! Changes with every change of the text: a control keeps what it counted
  //! of its text while this stays the same.
  uint64_t TextVersion() const { return text_version_; }

 private:
  void RemoveChild(Control* c);

  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  std::vector<Control*> tab_list_;
  bool enabled_ = true;
  bool visible_ = true;
  bool read_only_ = false;
  bool tab_stop_ = true;
  bool show_hint_ = false;
  ui::Color color_ = clBtnFace;
  ui::Font font_;
  std::string text_;
  uint64_t text_version_ = 0;
  std::string hint_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  ui::Align align_ = ui::Align::None;
  ui::Cursor cursor_ = crDefault;
  ui::PopupMenu* popup_ = nullptr;
};

//! The control at the top: a form or nothing.
Form* GetParentForm(const Control* c);

}  // namespace ui
