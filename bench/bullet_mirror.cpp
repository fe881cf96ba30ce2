/*
 * Keeps a second Bullet world matched to a source world by pairing each source object and
 * cone-twist joint, looked up by address, with a copy owned here. Sync works in a fixed order:
 * stamp what the source holds, drop stale joints, drop departed objects, rebuild copies whose kind
 * or shape changed, copy the state, then add missing joints. Joints leave first and arrive last
 * because a Bullet constraint holds references to its two bodies. Step then advances only the
 * copies.
 */
#include "bench/bullet_mirror.h"

#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace bench_game {

namespace {

enum class Kind { Trigger, Static, Kinematic, Dynamic };

// A kinematic body with zero mass can carry both the static and the kinematic flag, so kinematic
// is tested first; in the other order it would count as static. Whatever is not a rigid body
// (upcast gives null) counts as a trigger.
Kind KindOf(const btCollisionObject& o) {
  if (btRigidBody::upcast(&o) == nullptr) return Kind::Trigger;
  if (o.isKinematicObject()) return Kind::Kinematic;
  if (o.isStaticObject()) return Kind::Static;
  return Kind::Dynamic;
}

}  // namespace

struct BulletMirror::Copy {
  const btCollisionObject* source = nullptr;
  std::unique_ptr<btCollisionObject> object;
  Kind kind = Kind::Static;
  const btCollisionShape* shape = nullptr;
  unsigned seen = 0;
  unsigned remadeAt = 0;  // the generation that made it again
  bool inWorld = false;
};

BulletMirror::BulletMirror()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        configuration_.get())) {
  world_->setGravity(btVector3(0, 0, 0));  // every body carries its own, as in the source
  // Bullet then refreshes bounding boxes only for active objects while stepping, so Sync has to
  // refresh that of a sleeping or static object it moves.
  world_->setForceUpdateAllAabbs(false);
}

// objects_ is declared after world_ and so is destroyed before it; taking everything out here
// keeps the world's own destructor from walking freed objects.
BulletMirror::~BulletMirror() {
  for (auto& [source, joint] : joints_) world_->removeConstraint(joint.get());
  joints_.clear();
  for (auto& [source, copy] : objects_) Remove(*copy);
}

void BulletMirror::Remove(Copy& copy) {
  if (copy.inWorld) world_->removeCollisionObject(copy.object.get());
  copy.inWorld = false;
}

void BulletMirror::Sync(const btDiscreteDynamicsWorld& source) {
  ++generation_;
  const btCollisionObjectArray& sources = source.getCollisionObjectArray();
  // Which copies must be made again (new kind or shape): their joints go first.
  std::vector<Copy*> remake;
  for (int i = 0; i < sources.size(); ++i) {
    const btCollisionObject* s = sources[i];
    auto& slot = objects_[s];
    if (slot == nullptr) {
      slot = std::make_unique<Copy>();
      slot->source = s;
    }
    slot->seen = generation_;
    // A new slot has inWorld false, so it takes the same path as a changed one. The pointers in
    // remake stay valid, since each Copy is its own allocation and only slots without the current
    // stamp are erased below.
    if (!slot->inWorld || slot->kind != KindOf(*s) || slot->shape != s->getCollisionShape()) {
      remake.push_back(slot.get());
      slot->remadeAt = generation_;
    }
  }
  // True as well for a body the source no longer holds: its copy is about to be erased, so a joint
  // on it has to go just like one on a rebuilt body.
  auto remade = [&](const btCollisionObject* s) {
    auto it = objects_.find(s);
    return it == objects_.end() || it->second->seen != generation_ || it->second->remadeAt == generation_;
  };
  // The source's joints as a set: a level's ragdolls hold thousands.
  std::unordered_set<const btTypedConstraint*> sourceJoints;
  sourceJoints.reserve(static_cast<size_t>(source.getNumConstraints()));
  for (int i = 0; i < source.getNumConstraints(); ++i) sourceJoints.insert(source.getConstraint(i));
  for (auto it = joints_.begin(); it != joints_.end();) {
    const btTypedConstraint* s = it->first;
    // The source may have freed s, so it serves only as a key until the set shows it is still
    // there; only then are its bodies read.
    bool keep = sourceJoints.contains(s);
    if (keep) keep = !remade(&s->getRigidBodyA()) && !remade(&s->getRigidBodyB());
    // A joint freed and another made at its address joins other bodies.
    if (keep) {
      keep = &it->second->getRigidBodyA() == objects_[&s->getRigidBodyA()]->object.get() &&
             &it->second->getRigidBodyB() == objects_[&s->getRigidBodyB()]->object.get();
    }
    if (keep) {
      ++it;
      continue;
    }
    world_->removeConstraint(it->second.get());
    it = joints_.erase(it);
  }
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second->seen != generation_) {
      Remove(*it->second);
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  for (Copy* c : remake) {
    Remove(*c);
    const btCollisionObject& s = *c->source;
    c->kind = KindOf(s);
    c->shape = s.getCollisionShape();
    btCollisionShape* shape = const_cast<btCollisionShape*>(c->shape);
    if (const btRigidBody* r = btRigidBody::upcast(&s)) {
      // Bullet stores the inverse mass: 0.25 gives 1 / 0.25 = 4, while 0, an immovable body, stays
      // 0 and skips the inertia.
      const btScalar mass = r->getInvMass() > 0 ? 1 / r->getInvMass() : 0;
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = r->getWorldTransform();
      auto body = std::make_unique<btRigidBody>(info);
      // Flags go on before addRigidBody, which reads them to choose the filter group and mask.
      body->setCollisionFlags(r->getCollisionFlags());
      body->setFlags(r->getFlags());
      c->object = std::move(body);
      world_->addRigidBody(static_cast<btRigidBody*>(c->object.get()));  // Bullet's filter for its kind
    } else {
      c->object = std::make_unique<btCollisionObject>();
      c->object->setCollisionShape(shape);
      c->object->setCollisionFlags(s.getCollisionFlags());
      c->object->setWorldTransform(s.getWorldTransform());
      world_->addCollisionObject(c->object.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger);
    }
    c->inWorld = true;
  }
  // State: poses, velocities, sleep, body settings.
  for (int i = 0; i < sources.size(); ++i) {
    const btCollisionObject& s = *sources[i];
    btCollisionObject& o = *objects_[&s]->object;
    // Compared before the pose is overwritten. Two rows of the basis are enough, as the third row
    // of a rotation follows from them.
    const bool moved = !(o.getWorldTransform().getOrigin() == s.getWorldTransform().getOrigin()) ||
                       !(o.getWorldTransform().getBasis()[0] == s.getWorldTransform().getBasis()[0]) ||
                       !(o.getWorldTransform().getBasis()[1] == s.getWorldTransform().getBasis()[1]);
    o.setWorldTransform(s.getWorldTransform());
    o.setInterpolationWorldTransform(s.getInterpolationWorldTransform());
    o.setCollisionFlags(s.getCollisionFlags());
    o.setFriction(s.getFriction());
    o.setRestitution(s.getRestitution());
    o.setCcdMotionThreshold(s.getCcdMotionThreshold());
    o.setCcdSweptSphereRadius(s.getCcdSweptSphereRadius());
    // setActivationState leaves an object alone whose state is DISABLE_DEACTIVATION or
    // DISABLE_SIMULATION; the forced form replaces those too.
    if (o.getActivationState() != s.getActivationState()) o.forceActivationState(s.getActivationState());
    o.setDeactivationTime(s.getDeactivationTime());
    if (const btRigidBody* r = btRigidBody::upcast(&s)) {
      auto& b = static_cast<btRigidBody&>(o);
      if (b.getInvMass() != r->getInvMass() || !(b.getInvInertiaDiagLocal() == r->getInvInertiaDiagLocal())) {
        const btScalar mass = r->getInvMass() > 0 ? 1 / r->getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) b.getCollisionShape()->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
      }
      b.setLinearVelocity(r->getLinearVelocity());
      b.setAngularVelocity(r->getAngularVelocity());
      b.setInterpolationLinearVelocity(r->getInterpolationLinearVelocity());
      b.setInterpolationAngularVelocity(r->getInterpolationAngularVelocity());
      // Comes after the mass, because setGravity turns this acceleration into a force with the
      // body's current inverse mass.
      b.setGravity(r->getGravity());
      b.setDamping(r->getLinearDamping(), r->getAngularDamping());
      b.setSleepingThresholds(r->getLinearSleepingThreshold(), r->getAngularSleepingThreshold());
      b.setLinearFactor(r->getLinearFactor());
      b.setAngularFactor(r->getAngularFactor());
    }
    if (moved) world_->updateSingleAabb(&o);
  }
  // Joints: the source's cone-twist joints between the copies of their bodies.
  for (int i = 0; i < source.getNumConstraints(); ++i) {
    const btTypedConstraint* s = source.getConstraint(i);
    // A joint still in joints_ passed the checks above and keeps its copy; other constraint types
    // are not mirrored.
    if (s->getConstraintType() != CONETWIST_CONSTRAINT_TYPE || joints_.count(s) != 0) continue;
    const auto& cone = static_cast<const btConeTwistConstraint&>(*s);
    auto& a = static_cast<btRigidBody&>(*objects_[&s->getRigidBodyA()]->object);
    auto& b = static_cast<btRigidBody&>(*objects_[&s->getRigidBodyB()]->object);
    auto joint = std::make_unique<btConeTwistConstraint>(a, b, cone.getAFrame(), cone.getBFrame());
    joint->setLimit(cone.getSwingSpan1(), cone.getSwingSpan2(), cone.getTwistSpan(), cone.getLimitSoftness(),
                    cone.getBiasFactor(), cone.getRelaxationFactor());
    // The true turns off collisions between the two joined bodies.
    world_->addConstraint(joint.get(), true);
    joints_[s] = std::move(joint);
  }
}

// With 0 substeps Bullet takes the 0.02 s as one step of that length. Its default of fixed 1/60 s
// steps would simulate about 0.0167 s and carry the rest over to the next call.
void BulletMirror::Step() { world_->stepSimulation(btScalar(0.02), 0); }

}  // namespace bench_game
