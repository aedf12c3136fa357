// Ref<T>: a reference to an engine object or component that can tell when its target is gone.
//
// Every GameObject and Component owns a lifetime token; a Ref watches it. After the target has
// been destroyed (at the end of the frame in which Destroy was called) the Ref answers nullptr,
// so a late callback finds an empty reference, never a dangling pointer.
#pragma once

#include <memory>

namespace kx::engine {

// The token an engine object owns for its whole life.
struct LifeToken {};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) life_ = target->LifeWatch();
  }
  Ref(T& target) : Ref(&target) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  // The target, or nullptr once it is destroyed (or when none was set).
  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    target_ = nullptr;
    life_.reset();
  }

 private:
  T* target_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace kx::engine
