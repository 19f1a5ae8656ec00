/*
 * Implements the owner tree, in which an owner's list holds its components by unique_ptr and each
 * component points back with a raw owner_. Insertion, removal and destruction change both sides
 * together. Free and DestroyComponents run BeforeDestruction ahead of deletion, while virtual
 * calls still reach the derived class.
 */
#include "platform/ui/Component.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace ui {

Component::Component(Component* owner, std::string name) : name_(std::move(name)) {
  if (owner != nullptr) owner->InsertComponent(this);
}

// Also runs when a derived constructor throws after the owner has adopted the object. The owner's
// unique_ptr is released, not reset, since resetting it would delete the object a second time.
Component::~Component() {
  destroying_ = true;
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& list = owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      it->release();  // we are being deleted already
      list.erase(it);
    }
    owner_ = nullptr;
  }
}

void Component::BeforeDestruction() { destroying_ = true; }

void Component::Free() {
  std::exception_ptr error;
  if (!destroying_) {
    try {
      BeforeDestruction();
    } catch (...) {
      error = std::current_exception();  // the object is freed all the same
    }
  }
  delete this;
  if (error) std::rethrow_exception(error);
}

void Component::FreeInCleanup(Component* c) noexcept {
  if (c == nullptr) return;
  try {
    c->Free();
  } catch (...) {
    // Freed all the same (Free deletes before it raises).
  }
}

// Each component leaves the list and loses its owner before it is deleted, so its destructor does
// not touch this list. The loop tests the list afresh, so components added meanwhile are freed
// too.
void Component::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<Component> c = std::move(components_.back());
    components_.pop_back();
    c->owner_ = nullptr;
    if (!c->destroying_) {
      try {
        c->BeforeDestruction();
      } catch (...) {
        // A destroy handler of an owned component failed while its owner is
        // being destroyed: there is no caller left to take the exception.
      }
    }
    c.reset();
  }
}

bool Component::ClassNameIs(std::string_view name) const { return core::SameText(ClassName(), name); }

Component* Component::Components(int i) const {
  if (i < 0 || i >= ComponentCount())
    throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return components_[static_cast<size_t>(i)].get();
}

Component* Component::FindComponent(std::string_view name) const {
  // Without this test an empty name would match the first unnamed component.
  if (name.empty()) return nullptr;
  for (const auto& c : components_)
    if (core::SameText(c->name_, name)) return c.get();
  return nullptr;
}

void Component::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  it->release();
  components_.erase(it);
  c->owner_ = nullptr;
}

void Component::InsertComponent(Component* c) {
  if (c == nullptr || c->owner_ == this) return;
  // The old owner lets go first, so two unique_ptrs never hold the same component.
  if (c->owner_ != nullptr) c->owner_->RemoveComponent(c);
  components_.emplace_back(c);
  c->owner_ = this;
}

}  // namespace ui
