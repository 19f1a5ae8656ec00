/*
 * Keeps menu items in a tree of plain pointers and runs the item a short-cut names. Each link is
 * stored twice, in the parent's list and in the child's parent pointer, and both sides change
 * together. A popup menu searches down from its root item and clicks the hit.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/core/Exceptions.h"

namespace ui {

MenuItem::MenuItem(Component* owner) : Component(owner) {}

MenuItem::~MenuItem() {
  // Children may outlive this item; a stale parent pointer would make their destructors call into
  // a dead object.
  for (MenuItem* child : items_) child->parent_ = nullptr;
  items_.clear();
  if (parent_ != nullptr) parent_->Remove(this);
}

void MenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

MenuItem* MenuItem::Items(int i) const {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return items_[static_cast<size_t>(i)];
}

void MenuItem::Add(MenuItem* item) {
  if (item == nullptr || item == this) return;
  // Leaving the old parent first keeps an item in one list at most.
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
}

void MenuItem::Remove(MenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

MenuItem* MenuItem::FindShortCut(ShortCutValue sc) {
  // Items without a short-cut hold scNone, so a search for it would hit the first of them.
  if (sc == scNone) return nullptr;
  for (MenuItem* item : items_) {
    if (!item->enabled_) continue;  // a disabled item disables its sub-items too
    if (item->shortcut_ == sc) return item;
    if (MenuItem* sub = item->FindShortCut(sc)) return sub;
  }
  return nullptr;
}

PopupMenu::PopupMenu(Component* owner) : Component(owner) {}

MenuItem* PopupMenu::AddItem(const std::string& name, const std::string& caption, ShortCutValue sc,
                             NotifyEvent onClick) {
  auto* item = new MenuItem(Owner() != nullptr ? Owner() : this);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetShortCut(sc);
  item->OnClick = std::move(onClick);
  root_.Add(item);
  return item;
}

bool PopupMenu::IsShortCut(ShortCutValue sc) {
  MenuItem* item = root_.FindShortCut(sc);
  if (item == nullptr) return false;
  item->Click();
  return true;
}

}  // namespace ui
