// Menus: popup menus and their items. An item has a caption, a short-cut,
// Enabled, Visible, Checked and OnClick; a popup menu attached to a control or
// a form turns its items' short-cuts into key commands (see Form::DispatchKey
// for the order). Items are components of their form (the owner) and sit in
// the menu's item tree (not an ownership tree). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Keys.h"

namespace ui {

class MenuItem : public Component {
 public:
  explicit MenuItem(Component* owner = nullptr);
  ~MenuItem() override;
  UI_CLASS_NAME("TMenuItem")

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  //! A caption of "-" makes the item a separator.
  bool IsLine() const { return caption_ == "-"; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  bool Checked() const { return checked_; }
  void SetChecked(bool on) { checked_ = on; }
  ShortCutValue ShortCut() const { return shortcut_; }
  void SetShortCut(ShortCutValue sc) { shortcut_ = sc; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string h) { hint_ = std::move(h); }

  NotifyEvent OnClick;
  //! Runs OnClick with the item as sender; a disabled item does nothing, as
  //! in the class library.
  virtual void Click();

  // Item tree.
  MenuItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  //! Sub-item i; out of range raises core::Exception.
  MenuItem* Items(int i) const;
  void Add(MenuItem* item);
  void Remove(MenuItem* item);
  //! The first enabled item below this one whose short-cut is sc, or nullptr;
  //! the items below a disabled item do not count.
  MenuItem* FindShortCut(ShortCutValue sc);

 private:
  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  ShortCutValue shortcut_ = scNone;
  MenuItem* parent_ = nullptr;
  std::vector<MenuItem*> items_;
};

class PopupMenu : public Component {
 public:
  explicit PopupMenu(Component* owner = nullptr);
  UI_CLASS_NAME("TPopupMenu")

  //! The invisible root item; the menu's entries are its sub-items.
  MenuItem& Items() { return root_; }
  //! Creates an item owned by the menu's owner, appends it and returns it.
  MenuItem* AddItem(const std::string& name, const std::string& caption, ShortCutValue sc = scNone,
                    NotifyEvent onClick = {});
  //! Clicks the enabled item whose short-cut is sc (hidden items count, as in
  //! the class library); returns whether one was found. Exceptions of the
  //! item's handler propagate.
  bool IsShortCut(ShortCutValue sc);

  NotifyEvent OnPopup;

 private:
  MenuItem root_;
};

}  // namespace ui
