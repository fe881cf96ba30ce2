#include "engine/physics/leading_box.h"

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

namespace {
// Bullet refuses a box this big (squared diagonal) for a moving object and deactivates it.
constexpr btScalar kHugeBox = btScalar(1e12);
}  // namespace

void UpdateLeadingBox(btCollisionWorld& world, btCollisionObject& object, const btVector3& motion) {
  auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
  if (proxy == nullptr || proxy->leaf == nullptr || !object.isStaticOrKinematicObject()) {
    world.updateSingleAabb(&object);
    return;
  }
  // The box Bullet gives a kinematic object: its shape at its pose, widened by the contact
  // threshold.
  btVector3 lo;
  btVector3 hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if ((hi - lo).length2() >= kHugeBox) {
    world.updateSingleAabb(&object);
    return;
  }
  // Inside its leaf in the tree of moving boxes, the box changes nothing there; the step's own
  // box update of the awake object notes it as moving, as a call here would. Outside, the new
  // leaf reaches ahead.
  const bool inside = proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi));
  if (inside && proxy->stage != btDbvtBroadphase::STAGECOUNT && object.isActive()) return;
  if (!inside) {
    for (int axis = 0; axis < 3; ++axis) {
      const btScalar lead = motion[axis] * kMoveLeadSteps;
      if (lead > 0) {
        hi[axis] += lead;
      } else {
        lo[axis] += lead;
      }
    }
  }
  world.getBroadphase()->setAabb(proxy, lo, hi, world.getDispatcher());
}

}  // namespace engine::detail
