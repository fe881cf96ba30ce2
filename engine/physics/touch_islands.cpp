#include "engine/physics/touch_islands.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/physics_world_impl.h"

namespace engine::detail {

void TouchIslandWorld::calculateSimulationIslands() {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  // Every dynamic object gets its own island to start with, numbered in the world's order, as
  // Bullet numbers them; static and kinematic objects join none.
  btCollisionObjectArray& objects = getCollisionObjectArray();
  int count = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject& object = *objects[i];
    if (!object.isStaticOrKinematicObject()) object.setIslandTag(count++);
    object.setCompanionId(-1);
    object.setHitFraction(btScalar(1));
  }
  islands.initUnionFind(count);
  btUnionFind& find = islands.getUnionFind();
  // Touching pairs join unless either side gives no contact response (a trigger); speculative
  // manifolds and joints join any two dynamic bodies, as in Bullet.
  const auto touch = [&find](const btCollisionObject* a, const btCollisionObject* b) {
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands()) find.unite(a->getIslandTag(), b->getIslandTag());
  };
  const auto link = [&find](const btCollisionObject* a, const btCollisionObject* b) {
    if (!a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject()) find.unite(a->getIslandTag(), b->getIslandTag());
  };
  btDispatcher& dispatcher = *getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    if (manifold.getNumContacts() > 0) touch(manifold.getBody0(), manifold.getBody1());
  }
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    link(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    const btTypedConstraint& joint = *m_constraints[i];
    if (joint.isEnabled()) link(&joint.getRigidBodyA(), &joint.getRigidBodyB());
  }
  islands.storeIslandActivationState(this);
}

namespace {
bool Rests(const btRigidBody& body) {
  const btScalar linear = body.getLinearSleepingThreshold();
  btScalar angular = body.getAngularSleepingThreshold();
  if ((body.getUserIndex() & kBitJointed) != 0) angular *= kBoneTremble;
  return body.getLinearVelocity().length2() < linear * linear && body.getAngularVelocity().length2() < angular * angular;
}
}  // namespace

// Bullet's pass with the resting test above: a resting body gathers still time, a moving one
// starts afresh; a body still for the sleep delay wants to sleep (its island sleeps when all
// of its bodies do), and one that sleeps keeps no velocity.
void TouchIslandWorld::updateActivationState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body == nullptr) continue;
    const int state = body->getActivationState();
    if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
      if (Rests(*body)) {
        body->setDeactivationTime(body->getDeactivationTime() + timeStep);
      } else {
        body->setDeactivationTime(btScalar(0));
        body->setActivationState(0);
      }
    }
    if (body->wantsSleeping()) {
      if (body->isStaticOrKinematicObject()) {
        body->setActivationState(ISLAND_SLEEPING);
        continue;
      }
      if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
      if (body->getActivationState() == ISLAND_SLEEPING) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
      }
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
      body->setActivationState(ACTIVE_TAG);
    }
  }
}

}  // namespace engine::detail
