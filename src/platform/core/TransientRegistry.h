// TransientRegistry: storage for a registry that objects join and leave (the
// named databases, the language dispatchers, the data links of a source). It
// is made on first use and freed when its last entry leaves, so a library
// unloaded from the host's process leaves nothing of it behind, while objects
// freed late in the unloading can still leave it. It is constant-initialised
// and has no destructor: there is no order of static destruction to get
// wrong. UI thread only, like the registries it holds.
#pragma once

namespace core {

template <typename T>
class TransientRegistry {
 public:
  constexpr TransientRegistry() = default;
  TransientRegistry(const TransientRegistry&) = delete;
  TransientRegistry& operator=(const TransientRegistry&) = delete;

  //! The registry, made when there is none.
  T& Get() {
    if (!p_) p_ = new T();
    return *p_;
  }
  //! Frees the storage when no entry is left in it.
  void Trim() {
    if (p_ && p_->empty()) {
      delete p_;
      p_ = nullptr;
    }
  }

 private:
  T* p_ = nullptr;
};

}  // namespace core
