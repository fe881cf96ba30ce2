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
//   [{"object": "GameManager", "component": "GameManager", "method": "onCollect"},
//    {"object": "Sound", "component": "MusicPlayer", "method": "PlayOneShot", "args": ["pop"]}]
// The method must be registered on the target's type (TypeBuilder::Method). Without "args" it
// takes either the event's arguments or none; with "args" the binding calls it with those fixed
// arguments whatever the event passes: one JSON value per parameter, for parameters that are
// std::string, a number, a bool, an enum or an object reference (Ref<U>, U* or U& of a scene
// object, transform or component; a path or {"object", "component"} in the same file, or null
// where the parameter can take none). A wrong count or type is a content fault.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

class FieldCodecObject;

// The arguments content fixed for one binding, and the call that passes them.
class BoundArguments {
 public:
  virtual ~BoundArguments() = default;
  virtual void Call(Component& target) const = 0;
  // A copy whose object references point at the copies of a copied hierarchy; null when the
  // arguments hold no references.
  virtual std::shared_ptr<const BoundArguments> Remapped(const RefRemap& remap) const = 0;
  // The arguments in their JSON form (the "args" array; field_codec_object.cpp).
  nlohmann::json Write() const;

 protected:
  // The number of arguments, and the codec and value of each, for Write.
  virtual size_t Count() const = 0;
  virtual const FieldCodecObject& CodecAt(size_t index) const = 0;
  virtual const void* ValueAt(size_t index) const = 0;
};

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
    std::shared_ptr<const BoundArguments> arguments;  // set: called with these instead of the event's
  };

  // Listeners added by code (not copied with the event).
  EventHandle Add(Listener listener) { return listeners_.Add(std::move(listener)); }
  bool Remove(EventHandle handle) { return listeners_.Remove(handle); }
  void Clear() { listeners_.Clear(); }

  // Persistent bindings (what content sets up).
  void AddBinding(Component& target, std::string method, std::shared_ptr<const Invoker> invoke) {
    bindings_.push_back(Binding{Ref<Component>(&target), std::move(method), std::move(invoke), nullptr});
  }
  // A binding that calls the method with arguments content fixed.
  void AddBinding(Component& target, std::string method, std::shared_ptr<const BoundArguments> arguments) {
    bindings_.push_back(Binding{Ref<Component>(&target), std::move(method), nullptr, std::move(arguments)});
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
      if (b.arguments) {
        if (auto remapped = b.arguments->Remapped(remap)) b.arguments = std::move(remapped);
      }
    }
  }

  bool HasListeners() const { return !bindings_.empty() || listeners_.HasListeners(); }

  void Raise(Args... args) const {
    // By index: a bound method may add or clear bindings; a raise calls those present when it began.
    const size_t count = bindings_.size();
    for (size_t i = 0; i < count && i < bindings_.size(); ++i) {
      Binding b = bindings_[i];
      Component* target = b.target.Get();
      if (target == nullptr) continue;
      if (b.arguments) {
        b.arguments->Call(*target);
      } else {
        (*b.invoke)(*target, args...);
      }
    }
    listeners_.Raise(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  std::vector<Binding> bindings_;
  Event<Args...> listeners_;
};

}  // namespace engine
