#pragma once
// Event<Args...>: a list of listeners raised in the order they were added.
// A raise calls the listeners as they were when it began: a listener may add or remove
// listeners (itself included) while the event is raised; the change applies to later raises,
// and every listener of the running raise still runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct EventHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(EventHandle, EventHandle) = default;
};

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Copying an event copies nothing: listeners belong to the instance they were added to.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  EventHandle Add(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(listener)});
    Mutable().push_back(entry);
    return {entry->id};
  }

  // Removes the listener; false when it was not there.
  bool Remove(EventHandle handle) {
    if (!handle) return false;
    auto& list = Mutable();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->id == handle.id) {
        list.erase(it);
        return true;
      }
    }
    return false;
  }

  void Clear() { Mutable().clear(); }
  bool HasListeners() const { return listeners_ && !listeners_->empty(); }
  size_t Count() const { return listeners_ ? listeners_->size() : 0; }

  void Raise(Args... args) const {
    if (!HasListeners()) return;
    // Hold the list as it is now; edits during the raise copy it (copy on write).
    auto snapshot = listeners_;
    for (auto& entry : *snapshot) entry->fn(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  // Copy on write: a raise in progress keeps its own snapshot.
  List& Mutable() {
    if (!listeners_) {
      listeners_ = std::make_shared<List>();
    } else if (listeners_.use_count() > 1) {
      listeners_ = std::make_shared<List>(*listeners_);
    }
    return *listeners_;
  }

  std::shared_ptr<List> listeners_;
  uint64_t lastId_ = 0;
};

}  // namespace engine
