#pragma once
// Ref<T>: a checked handle to a scene object, a transform or a component that can die.
// It tests false once its target has been destroyed (from the end of the frame of Destroy);
// dereferencing an empty or dead Ref throws ScriptError instead of touching freed memory.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/error.h"
#include "engine/core/object.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <typename U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

  // True while the target exists.
  explicit operator bool() const { return ptr_ != nullptr && life_->alive; }
  bool IsAlive() const { return static_cast<bool>(*this); }
  // The target, or null when the Ref is empty or its target is gone.
  T* Get() const { return *this ? ptr_ : nullptr; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Identity, whether or not the target still lives: two Refs to one dead object are equal, a
  // Ref to a dead object never equals one to a new object made at the same address. (A
  // transform shares its scene object's life, so the address tells those two apart.)
  friend bool operator==(const Ref& a, const Ref& b) { return a.Key() == b.Key() && a.ptr_ == b.ptr_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  // The target's object id: never reused, 0 for an empty Ref. A map key that outlives the target.
  uint64_t Key() const { return life_ ? life_->id : 0; }

 private:
  template <typename U>
  friend class Ref;
  template <typename To, typename From>
  friend Ref<To> RefCast(const Ref<From>& from);

  T& Checked() const {
    if (ptr_ == nullptr) throw ScriptError(std::string("Null reference: an empty ") + "Ref was used");
    if (!life_->alive) throw ScriptError("Missing reference: the object was destroyed but is still accessed");
    return *ptr_;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<detail::LifeToken> life_;
};

// Dynamic cast between Refs; empty when the target is gone or of another type.
template <typename To, typename From>
Ref<To> RefCast(const Ref<From>& from) {
  if (!from) return {};
  return Ref<To>(dynamic_cast<To*>(from.ptr_));
}

}  // namespace engine

// Hashes by the object id, so that std::unordered_set<Ref<T>> keeps dead and new objects apart.
template <typename T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& ref) const noexcept { return std::hash<uint64_t>{}(ref.Key()); }
};
