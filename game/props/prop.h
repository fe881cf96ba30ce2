#pragma once
// Prop: something on the track that the tornado takes. Caught by the tornado's range, it is
// lifted and swirled around the tornado (the suck-in), then shrunk into the tornado's top (the
// fade-out) and reported consumed; at the end wall the tornado spits it out again. Props also
// knock each other loose, knock people over and fall through holes. People and vehicles are
// subclasses that override some of the virtual operations below.
//
// Runs: Start (records the original scale); GetSuckedIn once per physics step, from SetParent
//   until the fade-out starts or ForceFall; FadeOut once per frame until it reports the prop
//   consumed; SettleOnWall once per physics step from PostSpit until the prop rests or falls
//   away; OnCollisionEnter and OnTriggerEnter inside the physics step's reports.
// Touches: its own body (kinematic and gravity flags, position, velocity), collider and layer
//   ("Prop", "SpatProp"), and the enabled flags of its body and colliders for a spit's flight; its object's parent (the tornado's Top during the fade-out) and
//   active flag (cleared by the fade-out of an unowned prop and for a landed one fallen off); the
//   bodies of the props it touches (AfterCollision); the physics world's ignored pairs (holes);
//   the level manager through owner->owner (handleSuckedObject, handleConsumedObject).
// Ends: the suck-in ends when the fade-out starts, on ForceFall, or with the object; the
//   fade-out when it reports the prop consumed (the game manager deactivates a consumed prop)
//   or deactivates an unowned one, or with the object; SettleOnWall when the landed prop turns
//   kinematic at rest or is deactivated after falling off, or with the object.
// Faults: the fade-out and ForceFall use the tornado stored by SetParent: on a prop never
//   taken they raise a script error. A prop without an owning level (a spawned one) reports
//   nothing; its fade-out ends by deactivating its object, as the game manager does with a
//   consumed prop.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"
#include "engine/physics/bounds.h"
#include "game/props/collectable_object.h"

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class Configs;
class Tornado;

class Prop : public CollectableObject {
 public:
  // Physics layers of a prop on the track (and after landing) and of one in flight to the wall.
  static constexpr const char* kPropLayer = "Prop";
  static constexpr const char* kSpatPropLayer = "SpatProp";

  static void Describe(engine::TypeBuilder<Prop>& type);

  // World bounds of the collider, taken at Init.
  engine::Bounds OrigBounds;

  bool IsDestroyed() const { return _destroyed; }
  bool IsActivated() const { return _activated; }
  int32_t Size() const { return _size; }
  const glm::vec3& OriginalScale() const { return _originalScale; }
  // The collider on the prop's own object, looked up again when the cached one is gone; null
  // when there is none.
  engine::Collider* Collider();
  // The body GetRigidbody() gives, cached the same way; null when there is none.
  engine::Rigidbody* Rigidbody();
  const glm::vec3& LastDelta() const { return _lastDelta; }

  // Virtual operations in this order (disappear and hitObstacle come from CollectableObject).
  void disappear() override {}
  // Stops this prop's collider from colliding with the collider on `obj`'s parent object
  // (the ground piece a hole cuts through). Null is ignored.
  void hitObstacle(CollectableObject* obj) override;
  // Reports the prop sucked, then starts the suck-in unless the prop is already taken.
  virtual void SetParent(Tornado& tornado);
  // Puts the object on layer "Prop" and records OrigBounds.
  virtual void Init();
  virtual void Activate();
  // Shows the prop again in its original pose, without physics, on layer "SpatProp": its body
  // kinematic, and it and the enabled colliders (its own and its children's) turned off for the
  // flight.
  virtual void PrepareForSpit();
  // Gives the prop back to physics on layer "Prop" (the body and colliders turned off for the
  // flight on again) and starts SettleOnWall.
  virtual void PostSpit();
  virtual void PreFadeOut() {}
  // Base: makes the body non-kinematic. `col` may be an empty report.
  virtual void AfterCollision(const engine::Collision& col, Prop& other);
  // Base: moves the body's position by t (world units).
  virtual void ApplyTranslation(const glm::vec3& t);
  // Base: the body on the prop's own object.
  virtual engine::Rigidbody* GetRigidbody();
  // True for people (overridden there); the trigger rules knock people over.
  virtual bool IsPeople() const { return false; }

  // Makes the body non-kinematic with gravity on; leaves the activation flag alone.
  void ForceActivate();
  // Ends the suck-in and flings the prop away from the tornado's axis under gravity.
  void ForceFall();
  // Starts FadeOut on this prop.
  void ForceFadeOut();

  // The suck-in: one step per physics step (the first inside the start call).
  engine::Routine GetSuckedIn();
  // The fade-out into the tornado's Top: one step per frame (the first inside the start call).
  engine::Routine FadeOut();
  // A landed prop that stays within kRestDrift of where it was and within kRestTurn of how it
  // was turned for kRestTime on end, held up all the while, and then moves slower than
  // kRestSpeed, turns kinematic where it lies; one that falls kFallLimit below its landing
  // height (off the track) is deactivated. Ends early when something else makes the body
  // kinematic.
  engine::Routine SettleOnWall();

  // A heap of props on the steps never stops by itself: solver jitter lets its bodies creep
  // and chatter where they are wedged, and one that moves keeps the whole touching heap
  // awake. These stop a prop at rest, never one that is sliding fast, falling or tumbling:
  // every step of the span is held to them, so a body passing back through its place (a
  // bounce, a rock) does not count as resting; a prop pushed about in the heap, turning a
  // little as newcomers land beside it, still stops. Held up: over the span the body lost less
  // than kHeldFraction of the vertical speed gravity alone takes from it. A body at the top of
  // a bounce or a toss keeps within kRestDrift for a moment but is in free fall and loses all
  // of it; one lying on something loses none on the whole, however it chatters from step to
  // step. With that guard the span can be short (the speed alone tells the top of an arc from
  // rest only after 0.2 s), and a landed prop stays awake in the heap half as long.
  static constexpr float kRestTime = 0.1f;    // s
  static constexpr float kRestDrift = 0.06f;  // m
  static constexpr float kRestSpeed = 0.6f;   // m/s, at the end of the span
  static constexpr float kRestTurn = 0.15f;   // rad
  static constexpr float kHeldFraction = 0.5f;
  static constexpr float kFallLimit = 20.0f;  // m

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  bool _destroyed = false;  // set when the suck-in starts; never cleared
  bool _activated = false;

  // Leaves `collider` off when the prop lands (it was turned off for the flight).
  void KeepOffOnWall(const engine::Collider& collider);

 private:
  // Fields in the declared order (content sets _config and _size).
  engine::Ref<Tornado> _tornado;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;
  std::shared_ptr<const Configs> _config;
  int32_t _size = 0;
  engine::RuntimeState<engine::RoutineHandle> _suckRoutine;  // a copy starts without it
  // The colliders PrepareForSpit turned off, for PostSpit to turn on again.
  engine::RuntimeState<std::vector<engine::Ref<engine::Collider>>> _flightColliders;
  engine::RuntimeState<engine::Ref<engine::Rigidbody>> _flightBody;  // likewise, its body
  glm::vec3 _originalScale{1.0f};
  glm::vec3 _lastDelta{0.0f};

  void SetLayerByName(const char* layer);
  // Rigidbody() and the tuning, or a script error naming the prop when the content has none.
  engine::Rigidbody& Body();
  const Configs& Config() const;
  Tornado& TakenBy() const;
};

}  // namespace game
