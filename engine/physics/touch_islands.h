#pragma once
// The dynamics world with islands made of touching bodies. Bullet joins two bodies into one
// island (which sleeps only when all of its bodies rest) as soon as their boxes overlap, so a
// heap of resting props stays awake as long as one body moves near it: a ragdoll tumbling past
// a pile of props kept fifty of them awake in the biggest level. Here bodies join when a
// contact manifold between them holds points (or a speculative manifold or an enabled joint
// links them), as the solver sees them. A resting body next to a moving one may sleep; when
// the moving one reaches it, the narrowphase (which runs while either side is awake) makes
// the points before the islands are built, so the island wakes it in that very step, as
// Bullet's own wakes an island that two touching bodies join.
//
// Resting is Bullet's rule (slower than both sleep thresholds, for the sleep delay), except
// that a bone of a joint group may turn kBoneTremble times faster than its angular threshold
// and still rest: the light limbs of a ragdoll lying on the ground tremble against it and
// their joint limits (the shipped person's forearms spun about their long axes at 2 to 5 rad/s
// now and then, while no bone's centre moved faster than 0.2 m/s), which kept the whole
// ragdoll awake for good. The linear threshold still holds each bone's centre, so a falling or
// tumbling ragdoll stays awake.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine::detail {

inline constexpr float kBoneTremble = 5.0f;

class TouchIslandWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void calculateSimulationIslands() override;
  void updateActivationState(btScalar timeStep) override;
};

}  // namespace engine::detail
