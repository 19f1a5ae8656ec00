// Dispatch: what a person does to the forms, delivered the way the message
// loop delivers it. Every action here is one event of the loop: an exception
// escaping it reaches Application::HandleException (the silent abort is
// swallowed there), and when it has ended a modal form with a result runs its
// close step and released forms are freed. Actions nest: only the outermost
// one (per modal show) is a loop event. Tests and scripted Interactions act
// through these helpers. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Keys.h"

namespace ui {

class Component;
class Control;
class DBGrid;
class Form;
class GridColumn;
class GridView;
class MenuItem;
class TreeList;
class TreeNode;

//! Marks one event of the message loop for its lifetime; see RunEvent.
class EventScope {
 public:
  EventScope();
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
  //! Whether this scope is the outermost one of the running modal show.
  bool Outermost() const { return outermost_; }

  //! Starts a new level for a modal show (its events are outermost again).
  static int EnterModalLevel();
  static void LeaveModalLevel(int saved);

 private:
  bool outermost_;
};

//! Runs action as one event of the message loop: at the outermost level an
//! escaping exception goes to the application's handler with sender, and the
//! loop's pending work runs afterwards. Nested, exceptions propagate.
void RunEvent(Component* sender, const std::function<void()>& action);

namespace user {

//! Clicks a control with the left button: mouse down, then a windowed
//! control that can take the focus takes it (its predecessor's exit runs),
//! then Click(), then mouse up. A disabled or hidden control (or one on a
//! disabled parent) ignores the click: returns false.
bool Click(Control& c);
//! The pointer moves onto / off a control (ignored, false, when it is hidden or disabled).
bool MouseEnter(Control& c);
bool MouseLeave(Control& c);
//! A mouse button goes down / up at (x, y) on the control, without a click.
bool MouseDown(Control& c, MouseButton button, ShiftState shift = ssNone, int x = 0, int y = 0);
bool MouseUp(Control& c, MouseButton button, ShiftState shift = ssNone, int x = 0, int y = 0);
bool DblClick(Control& c);
//! Clicks a menu item; ignored (false) when it is disabled.
bool Click(MenuItem& item);
//! Focuses c as a click or Tab would; false when it cannot take the focus.
bool Focus(Control& c);
//! Presses a key on the form in front (its active control receives it).
void Key(Form& f, Word key, ShiftState shift = ssNone);
//! Focuses c and presses a key there.
void Key(Control& c, Word key, ShiftState shift = ssNone);
//! Focuses c and types text character by character (each through the key
//! press chain, so handlers and the control's filters see every character).
void Type(Control& c, const std::string& text);
//! Focuses c, selects all its text and types text over it.
void Enter(Control& c, const std::string& text);
//! Picks item index of a combo box, list box, radio group or lookup combo box as a person does.
void Select(Control& c, int index);
//! Picks the item whose text is text (the first; none raises core::Exception).
void Select(Control& c, const std::string& text);
//! The window's close box.
void Close(Form& f);

// Grids and trees: the same actions as their methods, as loop events.
void ClickTitle(DBGrid& g, int column);
void ClickCell(DBGrid& g, int recNo, int column, ShiftState shift = ssNone);
void DblClickCell(DBGrid& g, int recNo, int column);
void ClickHeader(GridView& v, GridColumn& column);
void ClickCell(GridView& v, int row, GridColumn* column, ShiftState shift = ssNone);
void DblClickCell(GridView& v, int row, GridColumn* column);
bool EditCell(GridView& v, int row, GridColumn& column, const std::string& text);
bool ClickButton(GridView& v, int row, GridColumn& column);
//! Clicks node of the tree (focus, selection, OnChange on a change).
void ClickNode(TreeList& t, TreeNode* node);
void DblClickNode(TreeList& t, TreeNode* node);
//! Drags from source and drops on target at (x, y) in the target's
//! coordinates: OnDragOver decides; when it accepts, OnDragDrop runs.
//! Returns whether the drop was accepted.
bool DragDrop(Control& source, Control& target, int x, int y);

}  // namespace user
}  // namespace ui
