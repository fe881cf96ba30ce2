/*
 * Measures the gap between a trigger and another object's convex shapes and reports it as at most
 * one contact point. UsesTriggerOverlap has to accept the pair first, because the algorithm casts
 * the trigger's shape to convex without a check. NewTriggerOverlap then builds the algorithm,
 * whose constructor notes which compound members are filtered. Each processCollision call measures
 * afresh, empties the manifold and adds a point again if the nearest gap is small enough.
 */
#include "engine/physics/trigger_overlap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world_impl.h"

namespace engine::detail {

namespace {

bool IsTrigger(const btCollisionObjectWrapper& w) { return (w.getCollisionObject()->getUserIndex() & kBitTrigger) != 0; }

// Looks one level deep: a compound nested in a compound is not convex, so it is refused, while a
// compound without children passes.
bool ConvexOrCompoundOfConvex(const btCollisionShape& shape) {
  if (shape.isConvex()) return true;
  if (!shape.isCompound()) return false;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    if (!compound.getChildShape(i)->isConvex()) return false;
  }
  return true;
}

// The gap between two convex shapes, margins included: <= 0 when they overlap.
btScalar Gap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  // GJK measures the shapes' cores without their margins, so both margins come off: cores 0.05
  // apart with margins of 0.04 each give 0.05 - 0.08 = -0.03, an overlap. When the cores
  // themselves overlap, the result is just minus the margins, which tells of an overlap but not
  // its depth.
  const btScalar margins = a.getMargin() + b.getMargin();
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, result)) return result.distance - margins;
  // The cores overlap (or GJK gave up on shapes that barely touch).
  return result.status == btGjkEpaSolver2::sResults::Penetrating ? -margins : btScalar(0);
}

class TriggerOverlap final : public btActivatingCollisionAlgorithm {
 public:
  TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper& a,
                 const btCollisionObjectWrapper& b, const PhysicsWorld::Impl& world)
      : btActivatingCollisionAlgorithm(info, &a, &b), manifold_(info.m_manifold) {
    const btCollisionObjectWrapper& trigger = IsTrigger(a) ? a : b;
    const btCollisionObjectWrapper& other = IsTrigger(a) ? b : a;
    const btCollisionShape& shape = *other.getCollisionShape();
    // For a shape that is no compound filtered_ stays empty, and processCollision never reads it.
    if (!shape.isCompound()) return;
    const ColliderRecord* self = world.ColliderOfSide(*trigger.getCollisionObject(), -1);
    const int children = static_cast<const btCompoundShape&>(shape).getNumChildShapes();
    filtered_.assign(static_cast<size_t>(children), false);
    for (int i = 0; i < children; ++i) {
      const ColliderRecord* member = world.ColliderOfSide(*other.getCollisionObject(), i);
      // A side without a collider record counts as unfiltered, so its member is still tested.
      filtered_[static_cast<size_t>(i)] = self != nullptr && member != nullptr && world.ColliderPairFiltered(*member, *self);
    }
  }

  ~TriggerOverlap() override {
    // Only a manifold made in processCollision is given back; a shared one belongs to whoever
    // passed it in.
    if (ownsManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    // Made on the first call and kept for later ones. It must exist before reach is read from it
    // below.
    if (manifold_ == nullptr) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      ownsManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    const bool triggerFirst = IsTrigger(*a);
    const btCollisionObjectWrapper& trigger = triggerFirst ? *a : *b;
    const btCollisionObjectWrapper& other = triggerFirst ? *b : *a;
    const auto& triggerShape = static_cast<const btConvexShape&>(*trigger.getCollisionShape());
    const btTransform& triggerPose = trigger.getWorldTransform();
    const btScalar reach = manifold_->getContactBreakingThreshold();

    btScalar nearest = std::numeric_limits<btScalar>::max();
    int nearestChild = -1;
    const btCollisionShape& shape = *other.getCollisionShape();
    if (shape.isCompound()) {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      btVector3 lo;
      btVector3 hi;
      triggerShape.getAabb(triggerPose, lo, hi);
      // Widened by reach so that the box test does not drop a member that is apart but still near
      // enough to keep a point.
      lo -= btVector3(reach, reach, reach);
      hi += btVector3(reach, reach, reach);
      const int children = compound.getNumChildShapes();
      // One overlapping member is enough, so the loop ends at the first gap <= 0. With gaps of
      // 0.01, -0.02 and -0.05 it stops at the second, and nearestChild is 1 although the third
      // lies deeper.
      for (int i = 0; i < children && nearest > 0; ++i) {
        if (static_cast<size_t>(i) < filtered_.size() && filtered_[static_cast<size_t>(i)]) continue;
        const btCollisionShape* child = compound.getChildShape(i);
        if (!child->isConvex()) continue;
        const btTransform pose = other.getWorldTransform() * compound.getChildTransform(i);
        btVector3 childLo;
        btVector3 childHi;
        child->getAabb(pose, childLo, childHi);
        if (!TestAabbAgainstAabb2(lo, hi, childLo, childHi)) continue;
        const btScalar gap = Gap(triggerShape, triggerPose, static_cast<const btConvexShape&>(*child), pose);
        if (gap < nearest) {
          nearest = gap;
          nearestChild = i;
        }
      }
    } else {
      nearest = Gap(triggerShape, triggerPose, static_cast<const btConvexShape&>(shape), other.getWorldTransform());
    }

    // Cleared before the early return, so a pair that has parted loses its old point and a
    // touching pair never gathers a second one. If no member was measured, nearest is still the
    // largest value and the manifold stays empty.
    manifold_->clearManifold();
    if (nearest > reach) return;
    // One point between the two origins; only its distance and child index are read.
    const btVector3 onTrigger = triggerPose.getOrigin();
    const btVector3 onOther = other.getWorldTransform().getOrigin();
    btVector3 normal = onTrigger - onOther;
    // Coinciding origins give no direction to normalize, so any unit vector serves.
    normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
    const btVector3 onA = triggerFirst ? onTrigger : onOther;
    const btVector3 onB = triggerFirst ? onOther : onTrigger;
    // Bullet expects the normal to point from B towards A. It was computed from the other object
    // towards the trigger, so it is flipped when the trigger is B.
    btManifoldPoint point(a->getWorldTransform().invXform(onA), b->getWorldTransform().invXform(onB),
                          triggerFirst ? normal : -normal, nearest);
    point.m_positionWorldOnA = onA;
    point.m_positionWorldOnB = onB;
    point.m_index0 = triggerFirst ? -1 : nearestChild;
    point.m_index1 = triggerFirst ? nearestChild : -1;
    point.m_partId0 = -1;
    point.m_partId1 = -1;
    manifold_->addManifoldPoint(point);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    // A fraction of 1 means no impact within the step, so a trigger never cuts a motion short.
    return btScalar(1);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    // Lists only a manifold this algorithm made, matching what the destructor releases.
    if (manifold_ != nullptr && ownsManifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownsManifold_ = false;
  std::vector<bool> filtered_;  // compound members the world filters from the trigger
};

}  // namespace

bool UsesTriggerOverlap(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  if (!IsTrigger(a) && !IsTrigger(b)) return false;
  // When both sides are triggers, the first one takes the trigger's role, the same choice the
  // constructor and processCollision make.
  const btCollisionShape& triggerShape = *(IsTrigger(a) ? a : b).getCollisionShape();
  const btCollisionShape& otherShape = *(IsTrigger(a) ? b : a).getCollisionShape();
  return triggerShape.isConvex() && ConvexOrCompoundOfConvex(otherShape);
}

btCollisionAlgorithm* NewTriggerOverlap(btDispatcher& dispatcher, btPersistentManifold* shared,
                                        const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
                                        const PhysicsWorld::Impl& world) {
  btCollisionAlgorithmConstructionInfo info;
  info.m_dispatcher1 = &dispatcher;
  info.m_manifold = shared;
  // Built in place in the dispatcher's memory, so it must be destroyed and handed back through the
  // dispatcher, not deleted.
  return new (dispatcher.allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(info, a, b, world);
}

}  // namespace engine::detail
