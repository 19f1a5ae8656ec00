/*
 * Plays a person's input against controls, grids, trees and menus as events of the message loop.
 * The user functions wrap their work in a lambda for RunEvent, which opens an EventScope on a
 * shared depth counter; the scope that finds the counter at zero is the one that handles
 * exceptions and runs pending messages. Since an action returns nothing, results travel through
 * captured locals, which keep their last value when a handled exception cuts the action short.
 * Many helpers first test visibility and the enabled state of the control and its parents, and
 * ignore the input when either fails.
 */
#include "platform/ui/Dispatch.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/GridView.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace ui {
namespace {

// Live EventScopes in the current modal level; 0 means the next scope is an outermost event.
int g_depth = 0;

// A control can be enabled itself and still sit on a disabled panel, so each ancestor up to the
// top must be enabled too.
bool EnabledChain(const Control& c) {
  for (const Control* p = &c; p != nullptr; p = p->Parent())
    if (!p->Enabled()) return false;
  return true;
}

Form& FormOf(Control& c) {
  Form* f = GetParentForm(&c);
  if (f == nullptr) throw core::Exception("Control '" + c.Name() + "' is not on a form");
  return *f;
}

//! Puts the focus on c when it is not there; false when it cannot take it or
//! its predecessor kept it.
bool TakeFocus(Control& c) {
  Form& f = FormOf(c);
  if (&c == &f) return true;
  // A control that already has the focus succeeds here without CanFocus being asked.
  if (f.ActiveControl() == &c) return true;
  if (!c.CanFocus()) return false;
  f.SetActiveControl(&c);
  // The form is asked again because SetActiveControl can run exit handlers that keep or move the
  // focus.
  return f.ActiveControl() == &c;
}

// Types text into the focused control of c's form, a key for each
// character. The text is decoded a piece at a time (a long text is not held
// twice), and a stop the process was asked for ends the typing.
void TypeCharacters(Control& c, std::string_view text) {
  Form& f = FormOf(c);
  constexpr size_t kPiece = 4096;
  std::u32string piece;
  for (size_t at = 0; at < text.size();) {
    // Backs up while the byte at end has the UTF-8 continuation form 10xxxxxx. With a two-byte
    // character at bytes 4095 and 4096, end drops from 4096 to 4095 and the next piece starts with
    // the whole character. Stopping at at + 1 keeps each piece non-empty, so the loop advances
    // even over malformed text.
    size_t end = std::min(text.size(), at + kPiece);
    // A piece ends before a character's continuation bytes, not inside it.
    while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    piece.clear();
    core::AppendCodePoints(piece, text.substr(at, end - at));
    for (char32_t ch : piece) {
      if (core::StopRequested() != 0) return;
      // One event per character: at the outermost level a handler's exception is dealt with before
      // the next character, and typing goes on. Each character goes through the form, so it
      // follows the focus if a handler moves it.
      RunEvent(&c, [&] { f.DispatchChar(ch); });
    }
    at = end;
  }
}

}  // namespace

// The depth is tested before it is raised, so only a scope opened at depth 0 is outermost.
EventScope::EventScope() : outermost_(g_depth == 0) { ++g_depth; }
EventScope::~EventScope() { --g_depth; }

// Lets events inside a modal show be outermost although the handler that opened it is still
// running. From depth 1 this returns 1 and sets 0. The caller must hand that 1 back to
// LeaveModalLevel; otherwise the handler's own scope would end at -1 and the next event would no
// longer count as outermost.
int EventScope::EnterModalLevel() {
  int saved = g_depth;
  g_depth = 0;
  return saved;
}

void EventScope::LeaveModalLevel(int saved) { g_depth = saved; }

void RunEvent(Component* sender, const std::function<void()>& action) {
  EventScope scope;
  // A nested action lets its exception unwind to the enclosing code, so the steps after it in that
  // handler do not run.
  if (!scope.Outermost()) {
    action();
    return;
  }
  try {
    action();
  } catch (...) {
    App().HandleException(sender, std::current_exception());
  }
  // Pending work runs even after a failed action, and has its own try so that its exceptions reach
  // the handler as well. The scope is still open here, so events raised by that work are nested.
  try {
    App().ProcessMessages();
  } catch (...) {
    App().HandleException(sender, std::current_exception());
  }
}

namespace user {

bool Click(Control& c) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  bool clicked = false;
  RunEvent(&c, [&] {
    c.MouseDown(MouseButton::mbLeft, ssNone, 0, 0);
    // Focus moves after the mouse down and before the click, so the previous control's exit code
    // has run by the time the click handler does. If the focus is refused, neither the click nor
    // the mouse up follows.
    if (c.IsWindowed() && GetParentForm(&c) != &c && !TakeFocus(c)) return;
    // Set before the handler runs: the result says the click was delivered, not that its handler
    // succeeded.
    clicked = true;
    c.ClickByUser();
    c.MouseUp(MouseButton::mbLeft, ssNone, 0, 0);
  });
  return clicked;
}

bool MouseEnter(Control& c) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  RunEvent(&c, [&] { c.MouseEnter(); });
  return true;
}

bool MouseLeave(Control& c) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  RunEvent(&c, [&] { c.MouseLeave(); });
  return true;
}

bool MouseDown(Control& c, MouseButton button, ShiftState shift, int x, int y) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  RunEvent(&c, [&] { c.MouseDown(button, shift, x, y); });
  return true;
}

bool MouseUp(Control& c, MouseButton button, ShiftState shift, int x, int y) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  RunEvent(&c, [&] { c.MouseUp(button, shift, x, y); });
  return true;
}

bool DblClick(Control& c) {
  if (!c.Showing() || !EnabledChain(c)) return false;
  bool done = false;
  RunEvent(&c, [&] {
    if (c.IsWindowed() && GetParentForm(&c) != &c && !TakeFocus(c)) return;
    done = true;
    c.DblClick();
  });
  return done;
}

bool Click(MenuItem& item) {
  if (!item.Enabled()) return false;
  RunEvent(&item, [&] { item.Click(); });
  return true;
}

bool Focus(Control& c) {
  bool ok = false;
  RunEvent(&c, [&] { ok = TakeFocus(c); });
  return ok;
}

void Key(Form& f, Word key, ShiftState shift) {
  RunEvent(&f, [&] { f.DispatchKey(key, shift); });
}

void Key(Control& c, Word key, ShiftState shift) {
  // Focusing is an event of its own, so pending work it caused can run before the key arrives. A
  // control without a form fails here, ahead of the FormOf call below.
  if (!Focus(c)) return;
  Form& f = FormOf(c);
  RunEvent(&c, [&] { f.DispatchKey(key, shift); });
}

void Type(Control& c, const std::string& text) {
  if (!Focus(c)) return;
  TypeCharacters(c, text);
}

void Enter(Control& c, const std::string& text) {
  if (!Focus(c)) return;
  Form& f = FormOf(c);
  RunEvent(&c, [&] {
    if (auto* e = dynamic_cast<CustomEdit*>(&c)) e->SelectAll();
  });
  if (text.empty()) {
    // With no character to replace the selection, character 8 (backspace) is sent to delete it.
    RunEvent(&c, [&] { f.DispatchChar(8); });
    return;
  }
  TypeCharacters(c, text);
}

void Select(Control& c, int index) {
  if (!c.Showing() || !EnabledChain(c)) return;
  // Page and tab controls are switched without asking for the focus; the item controls below must
  // get it first or nothing is selected.
  if (auto* pc = dynamic_cast<PageControl*>(&c)) {
    RunEvent(&c, [&] { pc->SelectByUser(pc->Pages(index)); });
    return;
  }
  if (auto* tc = dynamic_cast<TabControl*>(&c)) {
    RunEvent(&c, [&] { tc->SelectByUser(index); });
    return;
  }
  if (!Focus(c)) return;
  RunEvent(&c, [&] {
    if (auto* cb = dynamic_cast<ComboBox*>(&c)) {
      cb->SelectByUser(index);
    } else if (auto* rg = dynamic_cast<RadioGroup*>(&c)) {
      rg->SelectByUser(index);
    } else if (auto* lb = dynamic_cast<ListBox*>(&c)) {
      lb->SelectByUser(index);
    } else if (auto* lk = dynamic_cast<DBLookupComboBox*>(&c)) {
      lk->SelectByUser(index);
    } else {
      // Raised inside the event, so at the outermost level it goes to the application's handler
      // and not to the caller.
      throw core::Exception("Control '" + c.Name() + "' has no items to select");
    }
  });
}

// Finds the index by exact text, then leaves visibility, focus and selection to the index
// overload. The lookup comes first, so a missing text raises even on a hidden control. It raises
// outside RunEvent and thus reaches the caller directly. A control of another kind keeps index -1
// and raises the same exception.
void Select(Control& c, const std::string& text) {
  int index = -1;
  if (auto* pc = dynamic_cast<PageControl*>(&c)) {
    for (int i = 0; i < pc->PageCount() && index < 0; ++i)
      if (pc->Pages(i)->Caption() == text) index = i;
  } else if (auto* tc = dynamic_cast<TabControl*>(&c)) {
    for (int i = 0; i < tc->Tabs().Count() && index < 0; ++i)
      if (tc->Tabs()[i] == text) index = i;
  } else if (auto* cb = dynamic_cast<ComboBox*>(&c)) {
    for (int i = 0; i < cb->Items().Count() && index < 0; ++i)
      if (cb->Items()[i] == text) index = i;
  } else if (auto* rg = dynamic_cast<RadioGroup*>(&c)) {
    for (int i = 0; i < rg->Items().Count() && index < 0; ++i)
      if (rg->Items()[i] == text) index = i;
  } else if (auto* lb = dynamic_cast<ListBox*>(&c)) {
    for (int i = 0; i < lb->Items().Count() && index < 0; ++i)
      if (lb->Items()[i] == text) index = i;
  } else if (auto* lk = dynamic_cast<DBLookupComboBox*>(&c)) {
    const std::vector<std::string> itens = lk->ListItems();
    for (size_t i = 0; i < itens.size() && index < 0; ++i)
      if (itens[i] == text) index = static_cast<int>(i);
  }
  if (index < 0) throw core::Exception("Control '" + c.Name() + "' has no item \"" + text + "\"");
  Select(c, index);
}

void Close(Form& f) {
  RunEvent(&f, [&] { f.Close(); });
}

void ClickTitle(DBGrid& g, int column) {
  RunEvent(&g, [&] { g.ClickTitle(column); });
}

void ClickCell(DBGrid& g, int recNo, int column, ShiftState shift) {
  if (!g.Showing() || !EnabledChain(g)) return;
  // No focus step is needed here, because the grid's ClickCell takes the focus itself.
  RunEvent(&g, [&] { g.ClickCell(recNo, column, shift); });
}

void DblClickCell(DBGrid& g, int recNo, int column) {
  if (!g.Showing() || !EnabledChain(g)) return;
  RunEvent(&g, [&] { g.DblClickCell(recNo, column); });
}

void ClickHeader(GridView& v, GridColumn& column) {
  if (!v.Showing() || !EnabledChain(v)) return;
  RunEvent(&v, [&] { v.ClickHeader(column); });
}

void ClickCell(GridView& v, int row, GridColumn* column, ShiftState shift) {
  if (!v.Showing() || !EnabledChain(v)) return;
  RunEvent(&v, [&] { v.ClickCell(row, column, shift); });
}

void DblClickCell(GridView& v, int row, GridColumn* column) {
  if (!v.Showing() || !EnabledChain(v)) return;
  RunEvent(&v, [&] { v.DblClickCell(row, column); });
}

bool EditCell(GridView& v, int row, GridColumn& column, const std::string& text) {
  if (!v.Showing() || !EnabledChain(v)) return false;
  bool ok = false;
  RunEvent(&v, [&] {
    // The focus is only attempted: the edit goes ahead even if another control keeps it.
    if (v.CanFocus() && !v.Focused()) v.SetFocus();
    ok = v.EditCell(row, column, text);
  });
  return ok;
}

bool ClickButton(GridView& v, int row, GridColumn& column) {
  if (!v.Showing() || !EnabledChain(v)) return false;
  bool ok = false;
  RunEvent(&v, [&] { ok = v.ClickButton(row, column); });
  return ok;
}

void ClickNode(TreeList& t, TreeNode* node) {
  if (!t.Showing() || !EnabledChain(t)) return;
  RunEvent(&t, [&] {
    if (t.CanFocus() && !t.Focused()) t.SetFocus();
    // The selection changes before Click, so a click handler already finds the new node selected.
    t.SetSelected(node);
    t.Click();
  });
}

void DblClickNode(TreeList& t, TreeNode* node) {
  ClickNode(t, node);
  // Checked again because the handlers of the first click may have hidden or disabled the tree.
  if (!t.Showing() || !EnabledChain(t)) return;
  RunEvent(&t, [&] { t.DblClick(); });
}

bool DragDrop(Control& source, Control& target, int x, int y) {
  bool accepted = false;
  RunEvent(&target, [&] {
    // As in the class library: with a handler the drop starts accepted and the handler decides.
    if (!target.OnDragOver) return;
    accepted = true;
    // accepted goes in as true and is the handler's to change, so a handler that leaves it alone
    // accepts the drop. The result stays true even when there is no OnDragDrop to run.
    target.OnDragOver(&target, &source, x, y, DragState::dsDragMove, accepted);
    if (accepted && target.OnDragDrop) target.OnDragDrop(&target, &source, x, y);
  });
  return accepted;
}

}  // namespace user
}  // namespace ui
