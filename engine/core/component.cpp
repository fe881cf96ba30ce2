/*
 * Answers for a component by going through the object it sits on, and from there to the engine and
 * its routine scheduler. Name, CanRunRoutines and SetEnabled cope with a component that has no
 * object. The transform, the routine calls and Destroy dereference it, so they need an attached
 * component.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::Component() = default;

// A copy starts fresh: no object, no routines, no lifecycle history; only the enabled flag
// and the derived class's fields carry over.
Component::Component(const Component& other) : Object(), RoutineOwner(), enabled_(other.enabled_) {}

Component::~Component() = default;

const std::string& Component::Name() const {
  static const std::string kDetached = "(detached)";
  return object_ ? object_->Name() : kDetached;
}

std::string_view Component::TypeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

// Follows the hooks that ran, not the flag: an enabled component on an inactive object can still
// answer false.
bool Component::IsActiveAndEnabled() const { return enabledCalled_; }

bool Component::CanRunRoutines() const {
  return object_ != nullptr && object_->scene() != nullptr && object_->ActiveInHierarchy() && !destroyPending_ &&
         !object_->IsDestroyPending();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored here; without an active object in a scene, the engine is not
  // called.
  if (object_ == nullptr || object_->scene() == nullptr || !object_->ActiveInHierarchy()) return;
  if (enabled) {
    object_->engine().ActivateComponent(*this);
  } else {
    object_->engine().DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAll(*this); }

void Component::Destroy() { engine().Destroy(*this); }

}  // namespace engine
