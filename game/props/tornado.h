#pragma once
// Tornado: the component on the player's tornado body. It takes every prop whose collider
// enters its range trigger, falls into a hole when a hole ends the run at once, and spits the
// collected props onto the end wall: each prop flies from just below the Top to its slot in
// one jump, a batch over a given duration after the tornado swells.
//
// Runs: OnTriggerEnter inside the physics step's reports; FallToHole and SpitAnim, one-shot
//   routines on the tornado (SpitAnim advances once per frame); tweens for the swell, the
//   flights and the fall's slow-down.
// Touches: the props it takes (SetParent) and spits (PrepareForSpit, transform tweens,
//   PostSpit); the player's forward speed and the body's gravity and constraints in the fall;
//   the fail dialog at the end of the fall.
// Ends: FallToHole after 1.5 s, SpitAnim when the last prop has left; both with the object.
//   A flight's tweens die with their prop.
// Faults: a range collider, Top or player missing from the scene surfaces as a script error
//   when first used; midPoints shorter than props raises a script error at the first prop
//   without a slot.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/props/lite_transform.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Player;
class Prop;

class Tornado : public engine::Component {
 public:
  static constexpr const char* kSpitLevelLog = "Spitting Level {0}";
  static constexpr const char* kSpitEndedLog = "Spit ended in {0} seeconds.";
  // Seconds one spat prop flies; the jump's height above the straight line.
  static constexpr float kSpitFlightDuration = 0.75f;
  static constexpr float kSpitJumpPower = 14.0f;

  static void Describe(engine::TypeBuilder<Tornado>& type);

  // Raised when a spit's first props leave, after the swell (sounds bind to it).
  engine::BoundEvent<> onSpitStart;

  engine::Collider* RangeCollider() const { return _rangeCollider.Get(); }
  // The point at the top of the funnel; a script error when the scene sets none.
  engine::Transform& Top() const { return *_top; }

  // Disables the range trigger and starts FallToHole. The callback may be empty.
  void FallTrigger(std::function<void()> cameraSwitchCallback);
  // Sends one consumed prop from just below the Top to `pos` over `duration` seconds; when it
  // lands, `callback` (may be empty) runs, then prop.PostSpit().
  void Spit(Prop& prop, float duration, const LiteTransform& pos, std::function<void()> callback);
  // Starts SpitAnim with these arguments; `callback` is told when the last prop has left.
  // Entry k of midPoints is the slot of entry k of props. Each callback may be empty.
  void Spit(std::vector<engine::Ref<Prop>> props, std::vector<LiteTransform> midPoints, float duration,
            std::function<void(int32_t)> stackIndexCb, std::function<void()> spitStartCb,
            std::function<void()> callback);

  engine::Routine FallToHole(std::function<void()> cameraSwitchCallback);
  engine::Routine SpitAnim(std::vector<engine::Ref<Prop>> props, std::vector<LiteTransform> midPoints,
                           float duration, std::function<void(int32_t)> stackIndexCb,
                           std::function<void()> spitStartCb, std::function<void()> callback);

  // The range trigger: a collider whose own object carries a Prop hands it that prop.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<engine::Collider> _rangeCollider;
  engine::Ref<engine::Transform> _top;
  engine::Ref<Player> _player;
  engine::Ref<engine::Rigidbody> _rigidbody;  // looked up when the fall starts
};

}  // namespace game
