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

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine::detail {

class TouchIslandWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void calculateSimulationIslands() override;
};

}  // namespace engine::detail
