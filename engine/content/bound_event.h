#pragma once
// BoundEvent<Args...>: an event whose content can bind it to methods of components, such as a
// level manager's events bound to the game manager's handlers or a button's click bound to a
// dialog's handler. Raising it calls the bound methods (in binding order, skipping targets
// that are gone), then the listeners code added (as engine::Event does).
//
// Copying the event (copying a template) copies the bindings but not the listeners; when a
// hierarchy is copied, bindings to components inside it are pointed at the copies.
//
// JSON form of a field (a list of bindings):
//   [{"object": "GameManager", "component": "GameManager", "method": "onCollect"}]
// The method must be registered on the target's type (TypeBuilder::Method) and take either
// the event's arguments or none.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

template <typename... Args>
class BoundEvent {
 public:
  using Listener = std::function<void(Args...)>;
  // Calls the bound method on its target.
  using Invoker = std::function<void(Component&, Args...)>;

  struct Binding {
    Ref<Component> target;
    std::string method;
    std::shared_ptr<const Invoker> invoke;
  };

  // Listeners added by code (not copied with the event).
  EventHandle Add(Listener listener) { return listeners_.Add(std::move(listener)); }
  bool Remove(EventHandle handle) { return listeners_.Remove(handle); }
  void Clear() { listeners_.Clear(); }

  // Persistent bindings (what content sets up).
  void AddBinding(Component& target, std::string method, std::shared_ptr<const Invoker> invoke) {
    bindings_.push_back(Binding{Ref<Component>(&target), std::move(method), std::move(invoke)});
  }
  // Binds a member function of a component directly (what content would do, from code).
  template <typename C>
    requires std::derived_from<C, Component>
  void Bind(C& target, std::string method, void (C::*fn)(Args...)) {
    auto invoke = std::make_shared<const Invoker>(
        [fn](Component& c, Args... args) { (static_cast<C&>(c).*fn)(std::forward<Args>(args)...); });
    AddBinding(target, std::move(method), std::move(invoke));
  }
  const std::vector<Binding>& Bindings() const { return bindings_; }
  void ClearBindings() { bindings_.clear(); }
  // Points bindings at the copies of their targets (used when a hierarchy is copied).
  void RemapTargets(const RefRemap& remap) {
    for (auto& b : bindings_) {
      if (Component* c = b.target.Get()) {
        if (Object* to = remap.Find(c)) b.target = Ref<Component>(dynamic_cast<Component*>(to));
      }
    }
  }

  bool HasListeners() const { return !bindings_.empty() || listeners_.HasListeners(); }

  void Raise(Args... args) const {
    // By index: a bound method may add or clear bindings; a raise calls those present when it began.
    const size_t count = bindings_.size();
    for (size_t i = 0; i < count && i < bindings_.size(); ++i) {
      Binding b = bindings_[i];
      if (Component* target = b.target.Get()) (*b.invoke)(*target, args...);
    }
    listeners_.Raise(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  std::vector<Binding> bindings_;
  Event<Args...> listeners_;
};

}  // namespace engine
