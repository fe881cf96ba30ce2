#pragma once
// Component: a piece of behaviour on a scene object.
//
// Lifecycle, as the engine calls it (see engine.h for the frame order):
//   Awake      once, when the component first exists on an active object (at once for a
//              component added to or copied onto an active object; on first activation
//              otherwise), before OnEnable.
//   OnEnable   each time it becomes active and enabled.
//   Start      once, before its first Update and its first FixedUpdate.
//   FixedUpdate / Update / LateUpdate   per physics step / per frame, while active and enabled.
//   OnDisable  each time it stops being active and enabled (also before destruction).
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed,
//              if Awake ran.
// Routines started on a component end when its object is deactivated or destroyed.
// An exception escaping any hook is logged with the object and component named.
//
// Overrides of the hooks must be public: the engine detects which hooks a class overrides
// and only walks components that have work in a phase.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_owner.h"

namespace engine {

class Collider;
struct Collision;
class Engine;
class SceneObject;
class Transform;

class Component : public Object, public RoutineOwner {
 public:
  Component();
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  const std::string& Name() const override;
  std::string_view TypeName() const override;
  const ComponentType& Type() const { return *type_; }

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lifecycle hooks (public so that the engine can tell which ones a class overrides).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics reports, delivered after the step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // The object's layer changed (physics colliders re-filter).
  virtual void OnLayerChanged() {}

  // Routines.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Component look-ups on this object and its hierarchy (see SceneObject).
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  // Throw ScriptError naming the object and the type when there is none (see SceneObject).
  template <typename T>
  T& RequireComponent() const;
  template <typename T>
  T& RequireComponentInChildren(bool includeInactive = false) const;

  // Destroys this component at the end of the frame.
  void Destroy();

  // RoutineOwner
  std::string RoutineOwnerName() const override { return DisplayName(); }
  bool CanRunRoutines() const override;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;

  const ComponentType* type_ = nullptr;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;     // OnEnable ran and OnDisable has not yet
  bool pendingStart_ = false;
  bool destroyPending_ = false;
  int32_t listIndex_[4] = {-1, -1, -1, -1};  // places in the engine's per-phase lists (start, fixed, update, late)
};

}  // namespace engine

#include "engine/core/component_type_impl.h"
