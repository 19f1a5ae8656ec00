// Component: the root of the control model's owner tree, as in the class
// library. A component has an owner, a name, a run-time class name and a tag;
// its owner frees it. Created with an owner, a component is adopted by it at
// once (the owner keeps a std::unique_ptr); created without one, its creator
// frees it. Deleting an owned component directly is allowed: it leaves its
// owner's list first. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Component;

//! The class library's notify event: the component that raised it (may be null).
using NotifyEvent = std::function<void(Component* sender)>;

//! Declares the run-time class name of a class: a check by exact name
//! ("TSpeedButton") does not match a subclass, which declares its own.
#define UI_CLASS_NAME(name) \
  std::string ClassName() const override { return name; }

class Component {
 public:
  //! Created with an owner, the component joins the end of owner's Components
  //! and the owner frees it; name may be empty.
  explicit Component(Component* owner = nullptr, std::string name = {});
  //! Frees the owned components (last created first) and leaves the owner.
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  //! The run-time class name ("TComponent", "TEdit", "TF_Produtos").
  virtual std::string ClassName() const { return "TComponent"; }
  //! Whether the class name is name, exactly and without regard to case.
  bool ClassNameIs(std::string_view name) const;

  Component* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  //! Owned components in creation order.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  //! Component i; out of range raises core::Exception "List index out of bounds (i)".
  Component* Components(int i) const;
  //! Direct owned component named name (case-insensitive), or nullptr.
  Component* FindComponent(std::string_view name) const;
  //! FindComponent cast to T; nullptr when absent or of another type.
  template <class T>
  T* Find(std::string_view name) const { return dynamic_cast<T*>(FindComponent(name)); }

  //! Moves an owned component to another owner (nullptr: the caller takes it
  //! and must delete it). Components of other owners are left alone.
  void RemoveComponent(Component* c);
  void InsertComponent(Component* c);

  //! Frees the component the way the class library does: BeforeDestruction
  //! runs while the whole object still exists (a form's OnDestroy), then it is
  //! deleted. Owners free their components the same way. Prefer Free() to a
  //! plain delete for forms.
  void Free();
  //! Free() for a destructor or scope guard: never raises (a failing destroy
  //! event is dropped; the failure that brought the caller here is the one
  //! told). Frees c when not null.
  static void FreeInCleanup(Component* c) noexcept;
  //! Takes the form a global names (the global is null from here on) and
  //! frees it as FreeInCleanup does.
  template <class F>
  static void FreeGlobalInCleanup(F*& global) noexcept {
    F* f = global;
    global = nullptr;
    FreeInCleanup(f);
  }
  //! True from BeforeDestruction on (events are no longer raised).
  bool Destroying() const { return destroying_; }

 protected:
  //! First step of Free(): sets Destroying and lets derived classes run their
  //! destroy events. Called once; overrides call the base first.
  virtual void BeforeDestruction();
  //! Frees the owned components, last created first. Derived classes whose
  //! components call back into them during destruction call it from their own
  //! destructor.
  void DestroyComponents();

 private:
  Component* owner_ = nullptr;
  std::string name_;
  int tag_ = 0;
  bool destroying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

//! Creates a T owned by owner and named name: `auto* b = New<SpeedButton>(this, "B_Sair");`.
template <class T, class... Args>
T* New(Component* owner, std::string name, Args&&... args) {
  T* t = new T(owner, std::forward<Args>(args)...);
  t->SetName(std::move(name));
  return t;
}

}  // namespace ui
