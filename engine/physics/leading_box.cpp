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
  // Inside its leaf the box is passed as it is (the broadphase then only notes the object as
  // moving, which keeps it among the moving proxies); outside, the new leaf reaches ahead.
  if (!proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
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
