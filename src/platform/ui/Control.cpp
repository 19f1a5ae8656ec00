/*
 * Implements the parent/child tree of controls, with their focus, tab order and event calls.
 * Parent links are raw pointers beside the ownership tree, and SetParent keeps parent_, children_
 * and tab_list_ in step. Focus belongs to the form at the top of the parent chain, so that form is
 * told through ControlGone while the chain still leads to it. The event methods call their slot
 * directly and let exceptions through to the caller.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/ui/Form.h"

namespace ui {

Control::Control(Component* owner) : Component(owner) {}

Control::~Control() {
  // Owned controls go first, while children_ and tab_list_ still exist, because each one's
  // destructor takes it out of its parent's lists.
  DestroyComponents();
  // Children that nobody owns go with their parent; the others only leave it.
  while (!children_.empty()) {
    Control* c = children_.back();
    if (c->Owner() == nullptr) {
      delete c;  // removes itself from children_
    } else {
      // A detached child can no longer find its form when it is freed later:
      // the form forgets it now if it (or a control inside it) has the focus.
      if (Form* f = GetParentForm(this); f != nullptr) f->ControlGone(c);
      c->parent_ = nullptr;
      children_.pop_back();
    }
  }
  tab_list_.clear();
  if (Form* f = GetParentForm(this); f != nullptr && f != this) f->ControlGone(this);
  SetParent(nullptr);
}

void Control::SetParent(Control* parent) {
  if (parent == parent_) return;
  // Making a descendant the parent would close a loop, and walks up the parent chain such as
  // GetParentForm would not end.
  if (parent != nullptr && ContainsControl(parent))
    throw core::Exception("Control '" + Name() + "' cannot be its own parent");
  if (parent_ != nullptr) {
    // Must come before the unlinking, since the form is found through parent_. It happens even
    // when the new parent is on the same form.
    if (Form* f = GetParentForm(this); f != nullptr && f != this) f->ControlGone(this);
    parent_->RemoveChild(this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    if (IsWindowed()) parent_->tab_list_.push_back(this);
  }
}

void Control::RemoveChild(Control* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
  tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), c), tab_list_.end());
}

Control* Control::Controls(int i) const {
  if (i < 0 || i >= ControlCount())
    throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return children_[static_cast<size_t>(i)];
}

// Returns the topmost control, not the nearest form: a form placed inside another yields the outer
// one. The result is null when the top is not a form, or is a form whose destruction has already
// reached ~Control.
Form* GetParentForm(const Control* c) {
  const Control* top = c;
  while (top != nullptr && top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<Form*>(const_cast<Control*>(top));
}

Form* Control::ParentForm() const { return GetParentForm(this); }

bool Control::ContainsControl(const Control* c) const {
  for (const Control* p = c; p != nullptr; p = p->parent_)
    if (p == this) return true;
  return false;
}

void Control::SetEnabled(bool enabled) { enabled_ = enabled; }
void Control::SetVisible(bool visible) { visible_ = visible; }

bool Control::Showing() const {
  for (const Control* p = this; p != nullptr; p = p->parent_)
    if (!p->visible_) return false;
  return true;
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  // Stored before the event, so an OnChange handler reads the new text.
  StoreText(text);
  Change();
}

void Control::Change() {
  if (OnChange && !Destroying()) OnChange(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

int Control::TabOrder() const {
  if (parent_ == nullptr) return -1;
  auto& l = parent_->tab_list_;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void Control::SetTabOrder(int order) {
  if (parent_ == nullptr) return;
  auto& l = parent_->tab_list_;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // The limit is the list without this control, so order is the final position: in {A, B, C},
  // moving A to 2 gives {B, C, A}, 9 is clamped to the same place, and -1 becomes 0.
  order = std::clamp(order, 0, static_cast<int>(l.size()));
  l.insert(l.begin() + order, this);
}

bool Control::CanFocus() const {
  if (!IsWindowed()) return false;
  Form* f = GetParentForm(this);
  if (f == nullptr || !f->Visible() || !f->Enabled()) return false;
  // The walk stops below the form, whose own state was tested above. For a form itself the loop
  // does not run.
  for (const Control* p = this; p != nullptr && p != f; p = p->parent_)
    if (!p->visible_ || !p->enabled_) return false;
  return true;
}

bool Control::Focused() const {
  Form* f = GetParentForm(this);
  return f != nullptr && f->ActiveControl() == this;
}

void Control::SetFocus() {
  Form* f = GetParentForm(this);
  if (f == nullptr || !CanFocus()) throw core::Exception("Cannot focus a disabled or invisible window");
  // A form is its own parent form and cannot be its own active control, so once the check passes
  // nothing is left to do.
  if (f == this) return;
  f->SetActiveControl(this);
}

// Each control comes before its descendants: A holding A1 and A2, followed by B, gives A, A1, A2,
// B. TabStop, Visible and Enabled are not tested here, so a caller must skip controls that cannot
// take the focus. Windowed controls below a non-windowed one are not reached, as that one is in no
// tab_list_.
std::vector<Control*> Control::TabCycle() const {
  std::vector<Control*> out;
  for (Control* c : tab_list_) {
    out.push_back(c);
    auto sub = c->TabCycle();
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

// The slot is tested first because calling an empty std::function throws std::bad_function_call.
void Control::Click() {
  if (OnClick) OnClick(this);
}

void Control::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void Control::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void Control::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void Control::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// The key goes by reference, so a handler that sets it to 0 consumes it for the caller as well.
void Control::KeyDown(Word& key, ShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void Control::KeyUp(Word& key, ShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void Control::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// False reports the key as unused; controls with key behaviour of their own override these.
bool Control::DefaultKeyDown(Word, ShiftState) { return false; }
bool Control::DefaultKeyPress(char32_t) { return false; }

void Control::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void Control::DoExit() {
  if (OnExit) OnExit(this);
}

}  // namespace ui
