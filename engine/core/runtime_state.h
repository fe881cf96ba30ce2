#pragma once
// RuntimeState<T>: a component's run-time-only state (routine and listener handles, a place in a
// system's list, caches, move-only resources) that a copy of the component does not share.
// Templates are copied with the copy constructor, so a component keeps such state here instead
// of writing its own copy constructor:
//
//   engine::RuntimeState<std::vector<engine::EventHandle>> listeners_;   // a copy starts empty
//   listeners_->push_back(handle);
//
// Copy-constructing or copy-assigning gives a value-initialised T (T{}), whatever the source
// holds; moving moves the T. T must be default-constructible; it need not be copyable.

#include <utility>

namespace engine {

template <typename T>
class RuntimeState {
 public:
  RuntimeState() = default;
  explicit RuntimeState(T value) : value_(std::move(value)) {}
  RuntimeState(const RuntimeState& /*other*/) : value_{} {}
  RuntimeState& operator=(const RuntimeState& /*other*/) {
    value_ = T{};
    return *this;
  }
  RuntimeState(RuntimeState&&) = default;
  RuntimeState& operator=(RuntimeState&&) = default;
  ~RuntimeState() = default;

  T& get() { return value_; }
  const T& get() const { return value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace engine
