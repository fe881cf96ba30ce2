// Bodies' Bullet state (kinematic switch, gravity, frozen axes, mass), poses between transforms
// and Bullet in both directions, drag, and putting still objects to sleep.

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/physics/collider.h"
#include "engine/physics/leading_box.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace detail;

namespace {

// A transform-driven move longer than this within one step is a teleport: the object is placed,
// not swept, so that placing it never launches what it lands next to.
constexpr float kTeleportDistance = 1.0f;
constexpr float kTeleportAngle = 1.5707964f;  // radians

const btVector3 kZero(0, 0, 0);

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsJump(const btTransform& from, const btTransform& to) {
  if ((to.getOrigin() - from.getOrigin()).length2() > kTeleportDistance * kTeleportDistance) return true;
  const btScalar dot = std::abs(from.getRotation().dot(to.getRotation()));
  return 2.0f * std::acos(std::min(dot, btScalar(1))) > kTeleportAngle;
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p != nullptr; p = p->Parent()) ++depth;
  return depth;
}

}  // namespace

// ---- Body state ------------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyKinematic(BodyRecord& body) {
  // Bullet's flags only change for bodies in the world: a body enters it dynamic.
  if (!body.world.inWorld) return;
  btRigidBody& r = *body.rigid;
  r.setLinearVelocity(kZero);
  r.setAngularVelocity(kZero);
  r.setInterpolationLinearVelocity(kZero);
  r.setInterpolationAngularVelocity(kZero);
  r.clearForces();
  if (body.component->IsKinematic()) {
    // Never a kinematic body with mass or inertia: the solver would let contacts move it.
    r.setMassProps(0, kZero);
    r.updateInertiaTensor();
    r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    r.setInterpolationWorldTransform(r.getWorldTransform());
    r.setUserIndex(r.getUserIndex() & ~kBitDynamic);
    // Awake bodies stay so for one more step (its velocity reads zero), then sleep unless moved.
    if (r.isActive() && !body.world.inAwakeList) {
      awake.push_back(&body.world);
      body.world.inAwakeList = true;
    }
  } else {
    r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    r.setMassProps(body.component->Mass(), ToBullet(body.localInertia));
    r.updateInertiaTensor();
    r.setUserIndex(r.getUserIndex() | kBitDynamic);
    PairWithNeighbours(body.world);
    ApplyGravity(body);
    if (body.world.inAwakeList) {
      std::erase(awake, &body.world);
      body.world.inAwakeList = false;
      body.world.movedThisStep = false;
    }
    r.forceActivationState(ACTIVE_TAG);
    r.activate(true);
  }
  for (JointRecord* joint : body.joints) UpdateJointSolving(*joint);
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord& body) {
  const glm::vec3 gravity = body.component->UseGravity() ? settings.gravity : glm::vec3(0.0f);
  body.rigid->setGravity(ToBullet(gravity));
}

void PhysicsWorld::Impl::ApplyConstraints(BodyRecord& body) {
  const RigidbodyConstraints c = body.component->Constraints();
  auto axis = [&](RigidbodyConstraints flag) { return HasAny(c, flag) ? btScalar(0) : btScalar(1); };
  const btVector3 linear(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                         axis(RigidbodyConstraints::FreezePositionZ));
  const btVector3 angular(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                          axis(RigidbodyConstraints::FreezeRotationZ));
  btRigidBody& r = *body.rigid;
  r.setLinearFactor(linear);
  r.setAngularFactor(angular);
  // The factors mask forces, impulses and the solver, not the velocity a body already has.
  r.setLinearVelocity(r.getLinearVelocity() * linear);
  r.setAngularVelocity(r.getAngularVelocity() * angular);
}

void PhysicsWorld::Impl::ApplySleepThreshold(BodyRecord& body) {
  const float speed = body.component->SleepThreshold();
  body.rigid->setSleepingThresholds(speed, speed * 1.25f);
}

void PhysicsWorld::Impl::ApplyMass(BodyRecord& body) {
  if (body.world.inWorld && body.component->IsKinematic()) return;
  body.rigid->setMassProps(body.component->Mass(), ToBullet(body.localInertia));
  body.rigid->updateInertiaTensor();
}

void PhysicsWorld::Impl::UpdateMass(BodyRecord& body) {
  btVector3 inertia(0, 0, 0);
  body.rigid->getCollisionShape()->calculateLocalInertia(body.component->Mass(), inertia);
  body.localInertia = ToGlm(inertia);
  ApplyMass(body);
}

// ---- Awake and asleep ------------------------------------------------------------------------

void PhysicsWorld::Impl::KeepAwake(WorldObject& object) {
  object.movedThisStep = true;
  if (!object.inAwakeList) {
    awake.push_back(&object);
    object.inAwakeList = true;
  }
  object.object->forceActivationState(ACTIVE_TAG);
  object.object->setDeactivationTime(0);
}

void PhysicsWorld::Impl::WakeObject(WorldObject& object) {
  if (object.kind == WorldObject::Kind::Body && !object.body->component->IsKinematic()) {
    object.body->rigid->activate(true);
    return;
  }
  if (object.object != nullptr) KeepAwake(object);
}

void PhysicsWorld::Impl::PutStillObjectsToSleep() {
  // Kinematic bodies and standalone colliders are awake only around their moves: a still one
  // wakes nothing and costs nothing, and pairs with it still run while the other side is awake.
  for (size_t i = 0; i < awake.size();) {
    WorldObject& o = *awake[i];
    if (o.movedThisStep) {
      o.movedThisStep = false;
      ++i;
      continue;
    }
    switch (o.kind) {
      case WorldObject::Kind::Body:
        if (o.body->component->IsKinematic()) o.object->forceActivationState(ISLAND_SLEEPING);
        break;
      case WorldObject::Kind::StaticSolid: {
        auto& r = static_cast<btRigidBody&>(*o.object);
        if (o.kinematicMode) {
          r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
          r.setLinearVelocity(kZero);
          r.setAngularVelocity(kZero);
          o.kinematicMode = false;
        }
        r.forceActivationState(ISLAND_SLEEPING);
        break;
      }
      case WorldObject::Kind::Trigger:
        o.object->forceActivationState(ISLAND_SLEEPING);
        break;
    }
    o.inAwakeList = false;
    awake[i] = awake.back();
    awake.pop_back();
  }
}

// ---- Transforms to Bullet --------------------------------------------------------------------

void PhysicsWorld::Impl::TeleportBody(BodyRecord& body, const glm::vec3& position, const glm::quat& rotation) {
  btRigidBody& r = *body.rigid;
  const btTransform x = ToBullet(position, rotation);
  if (body.component->IsKinematic()) {
    r.setWorldTransform(x);
    r.setInterpolationWorldTransform(x);
    r.setLinearVelocity(kZero);
    r.setAngularVelocity(kZero);
    if (body.world.inWorld) KeepAwake(body.world);
  } else {
    r.setCenterOfMassTransform(x);  // keeps the velocity
    r.activate(true);
  }
  if (body.world.inWorld) world->updateSingleAabb(&r);
  body.teleportNext = false;
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& body) {
  Transform& t = *body.transform;
  btRigidBody& r = *body.rigid;
  if (t.WorldVersion() != body.syncedVersion) {
    const glm::vec3 p = t.Position();
    const glm::quat q = t.Rotation();
    if (!Finite(p) || !Finite(q)) {
      log::Error(Format("[PHYSICS] {0} has a non-finite pose ({1}, {2}, {3}); the body keeps its last one",
                        body.component->object(), p.x, p.y, p.z),
                 body.component);
    } else if (body.component->IsKinematic() && !body.teleportNext && !IsJump(r.getWorldTransform(), ToBullet(p, q))) {
      // Swept: Bullet infers the velocity from the move and pushes what is in the way.
      const btVector3 motion = ToBullet(p) - r.getWorldTransform().getOrigin();
      r.setWorldTransform(ToBullet(p, q));
      KeepAwake(body.world);
      // A running person's bone: its box leads the run (see leading_box.h).
      if ((r.getUserIndex() & kBitJointed) != 0) {
        UpdateLeadingBox(*world, r, motion);
      } else {
        world->updateSingleAabb(&r);
      }
    } else {
      TeleportBody(body, p, q);
    }
    body.teleportNext = false;
    body.syncedVersion = t.WorldVersion();
    // Its own direct shape shares the transform: a new scale resizes it.
    if (body.solids.size() == 1 && body.solids[0]->directShape) SyncCollider(*body.solids[0]);
  }
  if (body.hasMovePosition || body.hasMoveRotation) {
    const btTransform& current = r.getWorldTransform();
    const glm::vec3 p = body.hasMovePosition ? body.movePosition : ToGlm(current.getOrigin());
    const glm::quat q = body.hasMoveRotation ? body.moveRotation : ToGlm(current.getRotation());
    body.hasMovePosition = false;
    body.hasMoveRotation = false;
    if (body.component->IsKinematic()) {
      r.setWorldTransform(ToBullet(p, q));
      KeepAwake(body.world);
    } else {
      r.setCenterOfMassTransform(ToBullet(p, q));
      r.activate(true);
    }
    world->updateSingleAabb(&r);
    t.SetPositionAndRotation(p, q);
    body.syncedVersion = t.WorldVersion();
  }
}

void PhysicsWorld::Impl::MoveStandalone(ColliderRecord& c, const glm::vec3& position, const glm::quat& rotation) {
  btCollisionObject& o = *c.standalone;
  const btTransform x = ToBullet(position, rotation);
  const bool teleport = c.teleportNext || IsJump(o.getWorldTransform(), x);
  c.teleportNext = false;
  if (c.world.kind == WorldObject::Kind::StaticSolid) {
    // A static solid moves as a kinematic object while it moves, so that it pushes and wakes
    // the bodies in its way; it turns static again after a still step.
    auto& r = static_cast<btRigidBody&>(o);
    if (!c.world.kinematicMode) {
      r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      c.world.kinematicMode = true;
    }
    r.setWorldTransform(x);
    if (teleport) {
      r.setInterpolationWorldTransform(x);
      r.setLinearVelocity(kZero);
      r.setAngularVelocity(kZero);
    }
  } else {
    o.setWorldTransform(x);
    o.setInterpolationWorldTransform(x);
  }
  if (c.world.inWorld) {
    world->updateSingleAabb(&o);
    KeepAwake(c.world);
  }
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
  const Transform& t = *c.transform;
  if (t.WorldVersion() == c.syncedVersion && !c.shapeDirty) return;
  c.syncedVersion = t.WorldVersion();
  // A re-parented collider may belong to another body now.
  const bool ownObject = c.body != nullptr && &c.component->object() == &c.body->component->object();
  if (c.body != nullptr ? (!ownObject && !t.IsChildOf(*c.body->transform))
                        : FindAttachedBody(*c.component) != nullptr) {
    c.attachDirty = true;
    structureDirty = true;
    return;
  }
  const ColliderShape shape = c.component->Shape();
  const glm::vec3 center = Finite(shape.center) ? shape.center : glm::vec3(0.0f);
  const glm::quat rotation = t.Rotation();
  const glm::vec3 position = t.TransformPoint(center);
  if (!Finite(position) || !Finite(rotation)) {
    // Logged once per body by SyncBody; a static collider says so itself.
    if (c.body == nullptr) {
      log::Error(Format("[PHYSICS] {0} has a non-finite pose; its collider keeps its last one", c.component->object()),
                 c.component);
    }
    return;
  }
  const bool newSize = BuildColliderShape(c);
  if (c.standalone != nullptr) {
    MoveStandalone(c, position, rotation);
    return;
  }
  if (c.body == nullptr) return;
  BodyRecord& body = *c.body;
  if (newSize) {
    RebuildBodyShape(body);
    return;
  }
  // A direct shape lies on the body's own origin, the offset worked out below is nil: only a
  // new size changes it.
  if (c.directShape) return;
  const Transform& bt = *body.transform;
  const glm::quat inverseBody = glm::inverse(bt.Rotation());
  const glm::vec3 localPosition = inverseBody * (position - bt.Position());
  const glm::quat localRotation = glm::normalize(inverseBody * rotation);
  // The offset is worked out from world poses, whose float rounding grows with the distance
  // from the origin (about 1.5e-5 m at 100 m). Rounding taken for a move would wake the body
  // after every pose it writes, and a ragdoll resting far out would never fall asleep.
  const float reach = std::max({MaxAbs(position), MaxAbs(bt.Position()), 1.0f});
  const float tolerance = 1e-5f + 8.0f * std::numeric_limits<float>::epsilon() * reach;
  const bool moved = glm::length(localPosition - c.localPosition) > tolerance ||
                     std::abs(glm::dot(localRotation, c.localRotation)) < 0.99999f;
  if (!moved) return;
  if (c.childIndex < 0) {
    // The body used this shape directly; an offset needs a compound.
    RebuildBodyShape(body);
    return;
  }
  c.localPosition = localPosition;
  c.localRotation = localRotation;
  body.compound->updateChildTransform(c.childIndex, ToBullet(localPosition, localRotation), true);
  if (body.world.inWorld) {
    world->updateSingleAabb(body.rigid.get());
    WakeObject(body.world);
  }
}

namespace {

template <typename Record>
void List(std::vector<Record*>& list, Record& record) {
  if (record.unsyncedAt >= 0) return;
  record.unsyncedAt = static_cast<int>(list.size());
  list.push_back(&record);
}

template <typename Record>
void Unlist(std::vector<Record*>& list, Record& record) {
  if (record.unsyncedAt < 0) return;
  Record* moved = list.back();
  list[static_cast<size_t>(record.unsyncedAt)] = moved;
  moved->unsyncedAt = record.unsyncedAt;
  list.pop_back();
  record.unsyncedAt = -1;
}

}  // namespace

void PhysicsWorld::Impl::MarkUnsynced(BodyRecord& body) { List(unsyncedBodies, body); }
void PhysicsWorld::Impl::MarkUnsynced(ColliderRecord& collider) { List(unsyncedColliders, collider); }
void PhysicsWorld::Impl::UnlistUnsynced(BodyRecord& body) { Unlist(unsyncedBodies, body); }
void PhysicsWorld::Impl::UnlistUnsynced(ColliderRecord& collider) { Unlist(unsyncedColliders, collider); }

// The work of a walk over every record (bodies, then colliders, each by index), done on the
// records that can have any: those of transforms changed since the last sync, the bodies with
// a move and, after a structural change, the records listed as unsynced. Every other record
// would find nothing to do there: its transform is as it was synced, and whatever else puts a
// record out of step with its transform (entering the world, an attachment or shape change, a
// sync that passed it over) lists it as unsynced.
void PhysicsWorld::Impl::SyncPoses(bool restructured) {
  if (Released()) return;
  auto byIndex = [](const auto* a, const auto* b) { return a->index > b->index; };  // a min-heap
  bodyQueue.clear();
  colliderQueue.clear();
  relist.clear();
  auto queueBody = [&](BodyRecord* b) {
    bodyQueue.push_back(b);
    std::push_heap(bodyQueue.begin(), bodyQueue.end(), byIndex);
  };
  auto take = [&](int after) {
    changes.Take(changedScratch);
    for (Transform* t : changedScratch) {
      const auto it = transformUsers.find(t);
      if (it == transformUsers.end()) continue;
      for (ColliderRecord* c : it->second.colliders) colliderQueue.push_back(c);
      bool later = true;
      for (BodyRecord* b : it->second.bodies) {
        if (b->index > after) {
          queueBody(b);
        } else {
          later = false;
        }
      }
      // A body the walk has passed syncs at the next step, as it would after a full walk.
      if (!later) relist.push_back(t);
    }
  };
  take(-1);
  for (BodyRecord* b : moving) queueBody(b);
  moving.clear();
  if (restructured) {
    for (BodyRecord* b : unsyncedBodies) {
      b->unsyncedAt = -1;
      queueBody(b);
    }
    unsyncedBodies.clear();
    for (ColliderRecord* c : unsyncedColliders) {
      c->unsyncedAt = -1;
      colliderQueue.push_back(c);
    }
    unsyncedColliders.clear();
  }
  int last = -1;
  while (!bodyQueue.empty()) {
    std::pop_heap(bodyQueue.begin(), bodyQueue.end(), byIndex);
    BodyRecord& body = *bodyQueue.back();
    bodyQueue.pop_back();
    if (body.index == last) continue;
    last = body.index;
    if (!body.world.inWorld) {
      MarkUnsynced(body);
      continue;
    }
    SyncBody(body);
    // A move writes the body's transform: its descendants changed within this walk.
    if (!changes.Empty()) take(last);
  }
  for (Transform* t : relist) changes.Add(*t);
  std::sort(colliderQueue.begin(), colliderQueue.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
    return a->index < b->index;
  });
  colliderQueue.erase(std::unique(colliderQueue.begin(), colliderQueue.end()), colliderQueue.end());
  for (ColliderRecord* c : colliderQueue) {
    if (c->attachDirty || (c->standalone == nullptr && (c->body == nullptr || !c->body->world.inWorld))) {
      MarkUnsynced(*c);
      continue;
    }
    // A body's direct shape syncs with the body (SyncBody).
    if (!c->directShape) SyncCollider(*c);
  }
}

void PhysicsWorld::Impl::QueueMove(BodyRecord& body) {
  if (body.hasMovePosition || body.hasMoveRotation) return;  // queued already
  moving.push_back(&body);
}

void PhysicsWorld::Impl::WatchTransform(BodyRecord& body) {
  changes.Watch(*body.transform);
  // Map entries stay where they are while they exist; this one does while the body is on it.
  body.users = &transformUsers[body.transform];
  body.users->bodies.push_back(&body);
  MarkUnsynced(body);
}

void PhysicsWorld::Impl::WatchTransform(ColliderRecord& collider) {
  changes.Watch(*collider.transform);
  transformUsers[collider.transform].colliders.push_back(&collider);
  MarkUnsynced(collider);
}

void PhysicsWorld::Impl::UnwatchTransform(BodyRecord& body) {
  UnlistUnsynced(body);
  body.users = nullptr;
  changes.Unwatch(*body.transform);
  const auto it = transformUsers.find(body.transform);
  if (it == transformUsers.end()) return;
  std::erase(it->second.bodies, &body);
  if (it->second.bodies.empty() && it->second.colliders.empty()) transformUsers.erase(it);
  std::erase(moving, &body);
}

void PhysicsWorld::Impl::UnwatchTransform(ColliderRecord& collider) {
  UnlistUnsynced(collider);
  changes.Unwatch(*collider.transform);
  const auto it = transformUsers.find(collider.transform);
  if (it == transformUsers.end()) return;
  std::erase(it->second.colliders, &collider);
  if (it->second.bodies.empty() && it->second.colliders.empty()) transformUsers.erase(it);
}

void PhysicsWorld::Impl::UnwatchAll() {
  for (auto& body : bodies) changes.Unwatch(*body->transform);
  for (auto& collider : colliders) changes.Unwatch(*collider->transform);
  for (auto& body : bodies) body->users = nullptr;
  transformUsers.clear();
  moving.clear();
  for (BodyRecord* body : unsyncedBodies) body->unsyncedAt = -1;
  for (ColliderRecord* collider : unsyncedColliders) collider->unsyncedAt = -1;
  unsyncedBodies.clear();
  unsyncedColliders.clear();
}

void PhysicsWorld::Impl::MarkResized(btCollisionObject& object) {
  if ((object.getUserIndex() & kBitResized) != 0) return;
  object.setUserIndex(object.getUserIndex() | kBitResized);
  resized.push_back(&object);
}

void PhysicsWorld::Impl::DropStaleContacts() {
  if (resized.empty()) return;
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (((m->getBody0()->getUserIndex() | m->getBody1()->getUserIndex()) & kBitResized) != 0) {
      dispatcher->clearManifold(m);
    }
  }
  for (btCollisionObject* object : resized) object->setUserIndex(object->getUserIndex() & ~kBitResized);
  resized.clear();
}

// ---- Bullet to transforms --------------------------------------------------------------------

void PhysicsWorld::Impl::WriteBackPoses() {
  written.clear();
  bool nested = false;
  for (auto& body : bodies) {
    if (!body->world.inWorld) continue;
    const btRigidBody& r = *body->rigid;
    if (r.isKinematicObject() || (!r.isActive() && !body->activeAtStep)) continue;
    written.push_back(body.get());
    if (body->transform->Parent() != nullptr) nested = true;
  }
  if (nested) {
    // Parents first: a parent's write moves its children, whose own writes must come after.
    // Depths are small: a counting sort by depth keeps the walk's order within each depth.
    depths.clear();
    depthStarts.clear();
    for (BodyRecord* body : written) {
      const int depth = Depth(*body->transform);
      depths.emplace_back(depth, body);
      if (static_cast<size_t>(depth) + 1 >= depthStarts.size()) depthStarts.resize(static_cast<size_t>(depth) + 2, 0);
      ++depthStarts[static_cast<size_t>(depth) + 1];
    }
    for (size_t d = 1; d < depthStarts.size(); ++d) depthStarts[d] += depthStarts[d - 1];
    for (const auto& [depth, body] : depths) written[depthStarts[static_cast<size_t>(depth)]++] = body;
  }
  for (BodyRecord* body : written) {
    const btTransform& x = body->rigid->getWorldTransform();
    body->transform->SetPositionAndRotation(ToGlm(x.getOrigin()), ToGlm(x.getRotation()));
  }
  for (BodyRecord* body : written) {
    const Transform& t = *body->transform;
    body->syncedVersion = t.WorldVersion();
    for (ColliderRecord* c : body->solids) {
      if (c->transform == &t) c->syncedVersion = body->syncedVersion;
    }
  }
  // A transform whose records are all in step now needs no visit at the next sync (most of
  // the written ones; not one that also carries a trigger riding on the body, say).
  for (BodyRecord* body : written) {
    Transform& t = *body->transform;
    if (changes.Listed(t) && body->users != nullptr && InStep(*body->users, t.WorldVersion())) changes.Drop(t);
  }
}

bool PhysicsWorld::Impl::InStep(const TransformUsers& users, uint64_t version) {
  // As the sync would find them: nothing to do, and nothing to list as unsynced.
  for (const BodyRecord* b : users.bodies) {
    if (b->syncedVersion != version || b->hasMovePosition || b->hasMoveRotation || !b->world.inWorld) return false;
  }
  for (const ColliderRecord* c : users.colliders) {
    if (c->syncedVersion != version || c->shapeDirty || c->attachDirty) return false;
    if (c->standalone == nullptr && (c->body == nullptr || !c->body->world.inWorld)) return false;
  }
  return true;
}

void PhysicsWorld::Impl::BeforeTick(float dt) {
  for (auto& body : bodies) {
    if (!body->world.inWorld) continue;
    btRigidBody& r = *body->rigid;
    if (r.isKinematicObject()) {
      body->stepVelocity = ToGlm(r.getLinearVelocity());
      body->activeAtStep = false;
      continue;
    }
    body->activeAtStep = r.isActive();
    if (!body->activeAtStep) {
      body->stepVelocity = glm::vec3(0.0f);
      continue;
    }
    // v /= 1 + drag * dt: exact for any drag, never zero.
    if (body->drag > 0.0f) r.setLinearVelocity(r.getLinearVelocity() * (1.0f / (1.0f + body->drag * dt)));
    if (body->angularDrag > 0.0f) {
      r.setAngularVelocity(r.getAngularVelocity() * (1.0f / (1.0f + body->angularDrag * dt)));
    }
    body->stepVelocity = ToGlm(r.getLinearVelocity());
  }
}

}  // namespace engine
