#pragma once
// The owner of one COM reference. Move-only; what it holds is released when it is
// reset, moved over or destroyed. Borrowed pointers stay raw (get()).

#include <cstddef>
#include <utility>

#include "vr/com.h"

namespace ostrevane::vr {

template <typename T>
class comPtr {
 public:
  comPtr() = default;
  comPtr(comPtr&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  comPtr& operator=(comPtr&& other) noexcept {
    if (this != &other) {
      reset();
      held_ = std::exchange(other.held_, nullptr);
    }
    return *this;
  }
  comPtr(const comPtr&) = delete;
  comPtr& operator=(const comPtr&) = delete;
  ~comPtr() { reset(); }

  T* get() const { return held_; }
  // Releases what is held and gives the place where a call stores a new reference.
  T** put() {
    reset();
    return &held_;
  }
  // The same for the calls that give an interface by its identifier (T::iid).
  void** putAny() { return reinterpret_cast<void**>(put()); }
  // Releases what is held, if anything.
  void reset() {
    if (held_ != nullptr) com::Release(std::exchange(held_, nullptr));
  }

  explicit operator bool() const { return held_ != nullptr; }
  bool operator==(std::nullptr_t) const { return held_ == nullptr; }

 private:
  T* held_ = nullptr;
};

}  // namespace ostrevane::vr
