#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::detail {

// Bullet's tree broadphase, which searches the trees for a box's pairs each time a box enters or
// moves. A burst of additions between two steps (a scene's load) puts those searches off: the
// next step searches the tree of new and moved boxes against both trees once, which finds the
// same pairs for far less than a search per box.
class BurstBroadphase final : public btDbvtBroadphase {
 public:
  // Additions between two steps from which the searches wait for the step.
  static constexpr int kBurst = 256;

  void NoteAddition() {
    if (++additions_ >= kBurst) m_deferedcollide = true;
  }
  bool Deferring() const { return m_deferedcollide; }

  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  int additions_ = 0;
};

}  // namespace engine::detail
