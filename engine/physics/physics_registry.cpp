// Registration of bodies, colliders and joints; which body a collider belongs to; shapes;
// entering and leaving the Bullet world; layer filters; joints; ignored pairs.

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/physics/burst_broadphase.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace detail;

namespace detail {
size_t ShapeDimsHash::operator()(const ShapeDims& d) const {
  auto bits = [](float f) { return static_cast<size_t>(std::bit_cast<uint32_t>(f + 0.0f)); };  // -0 as +0
  size_t h = static_cast<size_t>(d.type) * 31 + static_cast<size_t>(d.direction);
  for (float f : {d.halfExtents.x, d.halfExtents.y, d.halfExtents.z, d.radius, d.cylinderHeight}) {
    h = (h ^ bits(f)) * 0x100000001B3ull;
  }
  return h;
}

BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;
ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;
JointRecord::JointRecord() = default;
JointRecord::~JointRecord() = default;
}  // namespace detail

namespace {

constexpr float kMinDimension = 1e-3f;  // the smallest half-size a scaled shape keeps

template <typename T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
  const size_t index = static_cast<size_t>(item.index);
  if (index + 1 != list.size()) {
    std::swap(list[index], list.back());
    list[index]->index = static_cast<int>(index);
  }
  list.pop_back();
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string VecText(const glm::vec3& v) { return Format("({0}, {1}, {2})", v.x, v.y, v.z); }

// A shape description checked once: bad values are logged and replaced by the defaults.
ColliderShape CheckedShape(const Collider& collider, bool& logged) {
  ColliderShape shape = collider.Shape();
  auto fail = [&](const std::string& what) {
    if (!logged) log::Error(Format("[PHYSICS] {0} has {1}; using the default", collider, what), &collider);
    logged = true;
  };
  if (!Finite(shape.center)) {
    fail("a non-finite centre " + VecText(shape.center));
    shape.center = glm::vec3(0.0f);
  }
  switch (shape.type) {
    case ColliderShape::Type::Box:
      if (!Finite(shape.size) || shape.size.x <= 0.0f || shape.size.y <= 0.0f || shape.size.z <= 0.0f) {
        fail("the size " + VecText(shape.size) + ", which must be positive");
        shape.size = glm::vec3(1.0f);
      }
      break;
    case ColliderShape::Type::Capsule:
      if (!std::isfinite(shape.height) || shape.height <= 0.0f) {
        fail("the height " + ToText(shape.height) + ", which must be positive");
        shape.height = 2.0f;
      }
      if (shape.direction < 0 || shape.direction > 2) {
        fail("the direction " + ToText(shape.direction) + ", which must be 0, 1 or 2");
        shape.direction = 1;
      }
      [[fallthrough]];
    case ColliderShape::Type::Sphere:
      if (!std::isfinite(shape.radius) || shape.radius <= 0.0f) {
        fail("the radius " + ToText(shape.radius) + ", which must be positive");
        shape.radius = 0.5f;
      }
      break;
  }
  return shape;
}

// The scale read back from a rotated world matrix wobbles in its last bits as the body turns:
// sizes that agree to within 1e-5 are the same shape, so that a resting body is not rebuilt
// (and woken) by rounding alone.
bool SameDims(const ShapeDims& a, const ShapeDims& b) {
  const auto near = [](float x, float y) { return std::abs(x - y) <= 1e-5f * std::max(std::abs(x), std::abs(y)); };
  return a.type == b.type && a.direction == b.direction && near(a.halfExtents.x, b.halfExtents.x) &&
         near(a.halfExtents.y, b.halfExtents.y) && near(a.halfExtents.z, b.halfExtents.z) && near(a.radius, b.radius) &&
         near(a.cylinderHeight, b.cylinderHeight);
}

ShapeDims WorldDims(const ColliderShape& shape, const glm::vec3& lossyScale) {
  const glm::vec3 scale = Finite(lossyScale) ? glm::abs(lossyScale) : glm::vec3(1.0f);
  ShapeDims dims;
  dims.type = shape.type;
  switch (shape.type) {
    case ColliderShape::Type::Box:
      dims.halfExtents = glm::max(shape.size * scale * 0.5f, glm::vec3(kMinDimension));
      break;
    case ColliderShape::Type::Sphere:
      dims.radius = std::max(shape.radius * std::max({scale.x, scale.y, scale.z}), kMinDimension);
      break;
    case ColliderShape::Type::Capsule: {
      const int axis = shape.direction;
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      dims.direction = axis;
      dims.radius = std::max(shape.radius * across, kMinDimension);
      dims.cylinderHeight = std::max(shape.height * scale[axis] - 2.0f * dims.radius, 0.0f);
      break;
    }
  }
  return dims;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& dims) {
  switch (dims.type) {
    case ColliderShape::Type::Box:
      return std::make_unique<btBoxShape>(ToBullet(dims.halfExtents));
    case ColliderShape::Type::Sphere:
      return std::make_unique<btSphereShape>(dims.radius);
    case ColliderShape::Type::Capsule:
      if (dims.direction == 0) return std::make_unique<btCapsuleShapeX>(dims.radius, dims.cylinderHeight);
      if (dims.direction == 2) return std::make_unique<btCapsuleShapeZ>(dims.radius, dims.cylinderHeight);
      return std::make_unique<btCapsuleShape>(dims.radius, dims.cylinderHeight);
  }
  return nullptr;
}

// A Bullet pose for a new object: the transform's, or the origin (with an error) when game code
// left it non-finite; a non-finite pose would spoil the broadphase for every object.
btTransform StartPose(const Component& who, const glm::vec3& position, const glm::quat& rotation) {
  const bool finite = Finite(position) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                      std::isfinite(rotation.z) && std::isfinite(rotation.w);
  if (finite) return ToBullet(position, rotation);
  log::Error(Format("[PHYSICS] {0} starts at a non-finite pose ({1}, {2}, {3}); placed at the origin until it moves",
                    who, position.x, position.y, position.z),
             &who);
  return btTransform::getIdentity();
}

float SmallestHalfSize(const ShapeDims& dims) {
  if (dims.type == ColliderShape::Type::Box) {
    return std::min({dims.halfExtents.x, dims.halfExtents.y, dims.halfExtents.z});
  }
  return dims.radius;
}

}  // namespace

// ---- Registration ----------------------------------------------------------------------------

BodyRecord* PhysicsWorld::Impl::RegisterBody(Rigidbody& component) {
  auto record = std::make_unique<BodyRecord>();
  BodyRecord& body = *record;
  body.component = &component;
  body.transform = &component.transform();
  body.serial = nextBodySerial++;
  body.world.kind = WorldObject::Kind::Body;
  body.world.body = &body;
  btVector3 inertia(0, 0, 0);
  emptyShape->calculateLocalInertia(component.Mass(), inertia);
  body.localInertia = ToGlm(inertia);
  // Made dynamic: a body must enter the world dynamic to be simulated after a switch in place.
  btRigidBody::btRigidBodyConstructionInfo info(component.Mass(), nullptr, emptyShape.get(), inertia);
  info.m_linearDamping = 0;  // drag is applied by BeforeTick
  info.m_angularDamping = 0;
  body.rigid = std::make_unique<btRigidBody>(info);
  body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.rigid->setUserPointer(&body.world);
  body.rigid->setUserIndex(kBitBodied | kBitDynamic);
  body.rigid->setUserIndex2(static_cast<int>(body.serial));
  body.rigid->setUserIndex3(0);
  body.world.object = body.rigid.get();
  const Transform& t = component.transform();
  body.rigid->setWorldTransform(StartPose(component, t.Position(), t.Rotation()));
  body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
  ApplyGravity(body);
  ApplyConstraints(body);
  ApplySleepThreshold(body);
  body.drag = component.Drag();
  body.angularDrag = component.AngularDrag();
  body.index = static_cast<int>(bodies.size());
  bodies.push_back(std::move(record));
  WatchTransform(body);
  bodyByObject[&component.object()] = &body;
  MarkCollidersBelow(component.object());
  structureDirty = true;
  return &body;
}

void PhysicsWorld::Impl::UnregisterBody(BodyRecord& body) {
  // Joints go first: a joint must never outlive one of its bodies inside Bullet.
  while (!body.joints.empty()) {
    JointRecord& joint = *body.joints.back();
    BreakJoint(joint);
    std::erase(body.joints, &joint);
  }
  // Its colliders look for another body (or become static) at the next step.
  for (ColliderRecord* c : std::vector<ColliderRecord*>(body.solids)) DetachCollider(*c);
  for (ColliderRecord* c : std::vector<ColliderRecord*>(body.triggers)) DetachCollider(*c);
  DropAllIgnores(body.world);
  RemoveFromWorld(body.world);
  auto it = bodyByObject.find(&body.component->object());
  if (it != bodyByObject.end() && it->second == &body) bodyByObject.erase(it);
  UnwatchTransform(body);
  structureDirty = true;
  SwapRemove(bodies, body);
}

ColliderRecord* PhysicsWorld::Impl::RegisterCollider(Collider& component) {
  auto record = std::make_unique<ColliderRecord>();
  ColliderRecord& collider = *record;
  collider.component = &component;
  collider.transform = &component.transform();
  collider.world.collider = &collider;
  collider.excludeMask = ExcludeMaskOf(component);
  collider.index = static_cast<int>(colliders.size());
  colliders.push_back(std::move(record));
  WatchTransform(collider);
  structureDirty = true;
  return &collider;
}

void PhysicsWorld::Impl::UnregisterCollider(ColliderRecord& collider) {
  for (ColliderRecord* other : std::vector<ColliderRecord*>(collider.ignored)) {
    std::erase(other->ignored, &collider);
    std::erase(collider.ignored, other);
    IgnoreChanged(collider, *other, false);
  }
  DetachCollider(collider);
  if (collider.shape != nullptr) ReleaseShape(collider.dims);
  collider.shape = nullptr;
  UnwatchTransform(collider);
  structureDirty = true;
  SwapRemove(colliders, collider);
}

JointRecord* PhysicsWorld::Impl::RegisterJoint(CharacterJoint& component) {
  auto record = std::make_unique<JointRecord>();
  record->component = &component;
  record->index = static_cast<int>(joints.size());
  JointRecord* joint = record.get();
  joints.push_back(std::move(record));
  structureDirty = true;
  return joint;
}

void PhysicsWorld::Impl::UnregisterJoint(JointRecord& joint) {
  BreakJoint(joint);
  SwapRemove(joints, joint);
}

// ---- Attachment ------------------------------------------------------------------------------

BodyRecord* PhysicsWorld::Impl::FindAttachedBody(const Collider& collider) const {
  for (const Transform* t = &collider.transform(); t != nullptr; t = t->Parent()) {
    auto it = bodyByObject.find(&t->object());
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

void PhysicsWorld::Impl::MarkCollidersBelow(SceneObject& root) {
  root.VisitHierarchy(
      [](SceneObject& o) {
        for (auto& component : o.Components()) {
          if (auto* collider = ComponentCast<Collider>(component.get()); collider && collider->bound_->record) {
            collider->bound_->record->attachDirty = true;
          }
        }
      },
      false);
}

WorldObject* PhysicsWorld::Impl::ObjectOf(const ColliderRecord& collider) const {
  if (collider.standalone != nullptr) return const_cast<WorldObject*>(&collider.world);
  if (collider.body != nullptr) return &collider.body->world;
  return nullptr;
}

void PhysicsWorld::Impl::DetachCollider(ColliderRecord& collider) {
  if (collider.standalone != nullptr) {
    DropAllIgnores(collider.world);
    RemoveFromWorld(collider.world);
    collider.standalone.reset();
    collider.world.object = nullptr;
    collider.world.kinematicMode = false;
    if (collider.body != nullptr) std::erase(collider.body->triggers, &collider);
  } else if (collider.body != nullptr) {
    // The body's compound still points at the shape until the body is rebuilt; the shape
    // stays alive while this collider holds it.
    std::erase(collider.body->solids, &collider);
    collider.body->shapeDirty = true;
  }
  collider.directShape = false;
  collider.body = nullptr;
  collider.world.body = nullptr;
  collider.childIndex = -1;
  collider.attachDirty = true;
  collider.teleportNext = true;
  structureDirty = true;
}

void PhysicsWorld::Impl::ResolveAttachment(ColliderRecord& collider) {
  collider.attachDirty = false;
  BodyRecord* want = FindAttachedBody(*collider.component);
  const bool trigger = collider.component->IsTrigger();
  const bool attachedAsWanted = trigger ? (collider.standalone != nullptr && collider.body == want)
                                        : (want != nullptr ? (collider.body == want && collider.standalone == nullptr)
                                                           : (collider.standalone != nullptr && collider.body == nullptr));
  if (attachedAsWanted && collider.shape != nullptr) return;
  DetachCollider(collider);
  collider.attachDirty = false;
  if (collider.shape == nullptr || collider.shapeDirty) BuildColliderShape(collider);
  collider.body = want;
  if (!trigger && want != nullptr) {
    // A member of the body's shape.
    want->solids.push_back(&collider);
    want->shapeDirty = true;
  } else {
    collider.world.kind = trigger ? WorldObject::Kind::Trigger : WorldObject::Kind::StaticSolid;
    collider.world.body = want;
    if (trigger) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      collider.standalone = std::move(object);
      if (want != nullptr) want->triggers.push_back(&collider);
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, collider.shape);
      collider.standalone = std::make_unique<btRigidBody>(info);
    }
    btCollisionObject& object = *collider.standalone;
    object.setCollisionShape(collider.shape);
    object.setUserPointer(&collider.world);
    object.setUserIndex((trigger ? kBitTrigger : 0) | (want != nullptr ? kBitBodied : 0));
    object.setUserIndex2(want != nullptr ? static_cast<int>(want->serial) : 0);
    object.setUserIndex3(0);
    collider.world.object = &object;
    const Transform& t = *collider.transform;
    const ColliderShape shape = CheckedShape(*collider.component, collider.badShapeLogged);
    object.setWorldTransform(StartPose(*collider.component, t.TransformPoint(shape.center), t.Rotation()));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    collider.syncedVersion = t.WorldVersion();
    UpdateIgnoreBit(collider.world);
  }
}

// ---- Shapes ----------------------------------------------------------------------------------

bool PhysicsWorld::Impl::BuildColliderShape(ColliderRecord& collider) {
  const ColliderShape shape = CheckedShape(*collider.component, collider.badShapeLogged);
  const ShapeDims dims = WorldDims(shape, collider.transform->LossyScale());
  collider.shapeDirty = false;
  if (collider.shape != nullptr && SameDims(dims, collider.dims)) return false;
  const ShapeDims old = collider.dims;
  btCollisionShape* const previous = collider.shape;
  collider.dims = dims;
  btCollisionShape* built = AcquireShape(dims);
  // Whoever holds the old shape takes the new one; an unused old one is freed after the next
  // rebuild.
  if (collider.standalone != nullptr) {
    collider.standalone->setCollisionShape(built);
    if (collider.world.inWorld) {
      world->updateSingleAabb(collider.standalone.get());
      MarkResized(*collider.standalone);
    }
  } else if (collider.body != nullptr) {
    collider.body->shapeDirty = true;
  }
  collider.shape = built;
  if (previous != nullptr) ReleaseShape(old);
  return true;
}

btCollisionShape* PhysicsWorld::Impl::AcquireShape(const ShapeDims& dims) {
  SharedShape& entry = shapes[dims];
  if (entry.shape == nullptr) entry.shape = MakeShape(dims);
  ++entry.users;
  return entry.shape.get();
}

void PhysicsWorld::Impl::ReleaseShape(const ShapeDims& dims) {
  auto it = shapes.find(dims);
  if (it == shapes.end() || --it->second.users > 0) return;
  retiredShapes.push_back(std::move(it->second.shape));
  shapes.erase(it);
}

void PhysicsWorld::Impl::RebuildBodyShape(BodyRecord& body) {
  body.shapeDirty = false;
  btRigidBody& rigid = *body.rigid;
  const btCollisionShape* before = rigid.getCollisionShape();
  const Transform& bodyTransform = *body.transform;
  const glm::vec3 bodyPosition = bodyTransform.Position();
  const glm::quat inverseBodyRotation = glm::inverse(bodyTransform.Rotation());
  for (ColliderRecord* c : body.solids) {
    c->directShape = false;
    if (c->shape == nullptr || c->shapeDirty) BuildColliderShape(*c);
    const Transform& t = *c->transform;
    const ColliderShape shape = CheckedShape(*c->component, c->badShapeLogged);
    c->localPosition = inverseBodyRotation * (t.TransformPoint(shape.center) - bodyPosition);
    c->localRotation = glm::normalize(inverseBodyRotation * t.Rotation());
    c->syncedVersion = t.WorldVersion();
  }
  btCollisionShape* shape = emptyShape.get();
  body.hasSolidShape = !body.solids.empty();
  float smallest = 0.0f;
  if (body.solids.size() == 1 && &body.solids[0]->component->object() == &body.component->object() &&
      glm::length(body.solids[0]->localPosition) < 1e-6f) {
    ColliderRecord& only = *body.solids[0];
    only.childIndex = -1;
    only.directShape = true;
    shape = only.shape;
    smallest = SmallestHalfSize(only.dims);
  } else if (!body.solids.empty()) {
    if (body.compound == nullptr) body.compound = std::make_unique<btCompoundShape>();
    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    smallest = SmallestHalfSize(body.solids[0]->dims);
    for (size_t i = 0; i < body.solids.size(); ++i) {
      ColliderRecord& c = *body.solids[i];
      c.childIndex = static_cast<int>(i);
      compound.addChildShape(ToBullet(c.localPosition, c.localRotation), c.shape);
      smallest = std::min(smallest, SmallestHalfSize(c.dims));
    }
    shape = &compound;
  }
  // A change of shape kind invalidates the pair algorithms Bullet keeps for the body; a new
  // shape of the same kind leaves contact points measured on the old one.
  if (body.world.inWorld && before != nullptr && before != shape) {
    if (before->getShapeType() != shape->getShapeType()) {
      broadphase->getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(), dispatcher.get());
    } else if (!shape->isCompound()) {
      MarkResized(rigid);
    }
  }
  rigid.setCollisionShape(shape);
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(body.component->Mass(), inertia);
  body.localInertia = ToGlm(inertia);
  ApplyMass(body);
  // Continuous collision for fast bodies: sweep when a step moves a body by more than its
  // smallest half-size.
  body.ccdThreshold = body.hasSolidShape ? smallest : 0.0f;
  ApplyJointedMotion(body);
  rigid.setCcdSweptSphereRadius(smallest * 0.8f);
  UpdateIgnoreBit(body.world);
  if (body.world.inWorld) {
    // Members may have come or gone with layers of their own.
    RefreshFilter(body.world);
    // A pair ignored as a whole was kept out of the pair cache; a new member may touch the
    // other side, so the body's box pairs afresh.
    if ((rigid.getUserIndex() & kBitIgnores) != 0 && body.solids.size() > 1) {
      PairWithNeighbours(body.world);
    }
    world->updateSingleAabb(&rigid);
    WakeObject(body.world);
  }
}

// ---- The world -------------------------------------------------------------------------------

std::pair<int, int> PhysicsWorld::Impl::FilterOf(const WorldObject& object) const {
  uint32_t group = 0;
  uint32_t mask = 0;
  auto add = [&](const ColliderRecord& collider) {
    const int layer = std::clamp(collider.component->object().Layer(), 0, kLayerCount - 1);
    group |= 1u << static_cast<uint32_t>(layer);
    mask |= settings.collisionMatrix[static_cast<size_t>(layer)] & ~collider.excludeMask;
  };
  if (object.kind == WorldObject::Kind::Body) {
    if (object.body->hasSolidShape) {
      for (const ColliderRecord* c : object.body->solids) add(*c);
    }
  } else {
    add(*object.collider);
  }
  return {static_cast<int>(group), static_cast<int>(mask)};
}

void PhysicsWorld::Impl::AddToWorld(WorldObject& object) {
  if (object.inWorld || object.object == nullptr || Released()) return;
  const auto [group, mask] = FilterOf(object);
  object.id = nextObjectId++;
  object.inWorld = true;
  object.filterDirty = false;
  ++worldObjects;
  ++objectsAdded;
  switch (object.kind) {
    case WorldObject::Kind::Body: {
      BodyRecord& body = *object.body;
      // A kinematic body enters without pairing with the resting solids around it.
      const int bits = body.rigid->getUserIndex();
      body.rigid->setUserIndex(body.component->IsKinematic() ? bits & ~kBitDynamic : bits | kBitDynamic);
      world->addRigidBody(body.rigid.get(), group, mask);
      body.rigid->setUserIndex3(static_cast<int>(object.id));
      if (body.component->IsKinematic()) ApplyKinematic(body);
      body.teleportNext = true;
      body.syncedVersion = ~uint64_t{0};
      break;
    }
    case WorldObject::Kind::StaticSolid:
      world->addRigidBody(static_cast<btRigidBody*>(object.object), group, mask);
      object.object->setUserIndex3(static_cast<int>(object.id));
      WakeObject(object);
      break;
    case WorldObject::Kind::Trigger:
      world->addCollisionObject(object.object, group, mask);
      object.object->setUserIndex3(static_cast<int>(object.id));
      WakeObject(object);
      break;
  }
  broadphase->NoteAddition();
  BalanceNewBoxes();
}

void PhysicsWorld::Impl::BalanceNewBoxes() {
  // A new box enters the tree of moving boxes at the leaf nearest to it, so a scene added in
  // track order grows a lopsided tree that every later search walks deep into. Rebuilt balanced
  // each time it has grown by half, the rebuilding costs a fixed share of the additions.
  btDbvt& fresh = broadphase->m_sets[0];
  constexpr int kSmallestRebuilt = 64;
  if (fresh.m_leaves < balancedLeaves) balancedLeaves = fresh.m_leaves;
  if (fresh.m_leaves < kSmallestRebuilt || fresh.m_leaves * 2 < balancedLeaves * 3) return;
  fresh.optimizeTopDown(8);
  balancedLeaves = fresh.m_leaves;
}

void PhysicsWorld::Impl::RemoveFromWorld(WorldObject& object) {
  if (object.inAwakeList) {
    std::erase(awake, &object);
    object.inAwakeList = false;
  }
  if (!object.inWorld) return;
  object.inWorld = false;
  object.id = 0;
  --worldObjects;
  if (Released()) return;
  world->removeCollisionObject(object.object);
}

// ---- Whole-scene unloads ---------------------------------------------------------------------

void PhysicsWorld::Impl::BeginSceneUnload() {
  if (unloadDepth++ > 0 || Released()) return;
  unloadDroppedAll = false;
  // Only when nothing in the world belongs to the survivors' scene: their pairs must stay.
  auto survives = [](const Component& c) { return c.object().scene() == &c.engine().SurvivorScene(); };
  for (const auto& body : bodies) {
    if (body->world.inWorld && survives(*body->component)) return;
  }
  for (const auto& collider : colliders) {
    if (collider->world.inWorld && survives(*collider->component)) return;
  }
  struct DropAll final : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
  } dropAll;
  broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&dropAll, dispatcher.get());
  // Everything on the awake list is about to leave the world as well.
  for (WorldObject* object : awake) object->inAwakeList = false;
  awake.clear();
  btAlignedObjectArray<btRigidBody*>& bulletMoving = world->getNonStaticRigidBodies();
  unloadMoving.clear();
  for (int i = 0; i < bulletMoving.size(); ++i) unloadMoving.push_back(bulletMoving[i]);
  bulletMoving.resize(0);
  unloadDroppedAll = true;
}

void PhysicsWorld::Impl::EndSceneUnload() {
  if (unloadDepth == 0 || --unloadDepth > 0) return;
  const bool dropped = unloadDroppedAll;
  unloadDroppedAll = false;
  if (dropped && !Released()) RestoreMovingBodies();
  if (!dropped || Released() || worldObjects == 0) return;
  // Something left the unloaded scenes for the survivors' scene during the unload and stayed in
  // the world: it pairs again with whatever its box overlaps, and wakes to find its contacts.
  auto restore = [&](WorldObject& object) {
    if (!object.inWorld) return;
    PairWithNeighbours(object);
    WakeObject(object);
  };
  for (auto& body : bodies) restore(body->world);
  for (auto& collider : colliders) restore(collider->world);
}

void PhysicsWorld::Impl::RestoreMovingBodies() {
  std::vector<btRigidBody*> saved = std::move(unloadMoving);
  unloadMoving.clear();
  if (worldObjects == 0) return;
  // Only pointers to bodies still in the world are followed: the others may be freed.
  std::unordered_set<const btRigidBody*> stayed;
  for (const auto& body : bodies) {
    if (body->world.inWorld) stayed.insert(body->rigid.get());
  }
  btAlignedObjectArray<btRigidBody*>& bulletMoving = world->getNonStaticRigidBodies();
  for (btRigidBody* rigid : saved) {
    if (stayed.count(rigid) != 0) bulletMoving.push_back(rigid);
  }
}

void PhysicsWorld::Impl::RefreshFilter(WorldObject& object) {
  object.filterDirty = false;
  if (!object.inWorld || Released()) return;
  bool members = false;
  if (object.kind == WorldObject::Kind::Body) {
    // Only a compound has members filtered apart from its proxy.
    const BodyRecord& body = *object.body;
    members = body.childFiltersDirty && !body.solids.empty() && !body.solids[0]->directShape;
    object.body->childFiltersDirty = false;
  }
  const auto [group, mask] = FilterOf(object);
  btBroadphaseProxy* proxy = object.object->getBroadphaseHandle();
  if (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) {
    // The body's layers are the same, but one member's may have changed: its shape pairs are
    // filtered when Bullet makes them, so make them again.
    if (members) {
      WakePartners(object, true);
      WakeObject(object);
    }
    return;
  }
  proxy->m_collisionFilterGroup = group;
  proxy->m_collisionFilterMask = mask;
  // Existing pairs are never filtered again on their own; recreating the proxy re-pairs it.
  // Whatever rested on it wakes to find out.
  WakePartners(object, false);
  world->refreshBroadphaseProxy(object.object);
  WakeObject(object);
}

void PhysicsWorld::Impl::FlushStructure() {
  if (Released() || !structureDirty) return;
  structureDirty = false;
  // What changes here leaves records to sync whose transforms may not have changed.
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (!colliders[i]->attachDirty) continue;
    ResolveAttachment(*colliders[i]);
    MarkUnsynced(*colliders[i]);
  }
  for (auto& body : bodies) {
    if (body->shapeDirty) RebuildBodyShape(*body);
  }
  retiredShapes.clear();
  for (auto& body : bodies) {
    if (body->world.inWorld) continue;
    AddToWorld(body->world);
    MarkUnsynced(*body);
    for (ColliderRecord* c : body->solids) MarkUnsynced(*c);
    for (ColliderRecord* c : body->triggers) MarkUnsynced(*c);
  }
  for (auto& c : colliders) {
    if (c->standalone != nullptr && !c->world.inWorld) AddToWorld(c->world);
  }
  for (auto& body : bodies) {
    if (body->world.filterDirty) RefreshFilter(body->world);
  }
  for (auto& c : colliders) {
    if (c->world.filterDirty) RefreshFilter(c->world);
  }
  for (auto& joint : joints) {
    if (joint->constraint == nullptr) TryMakeJoint(*joint);
  }
}

// ---- Joints ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::TryMakeJoint(JointRecord& joint) {
  CharacterJoint& component = *joint.component;
  Rigidbody* own = component.GetComponent<Rigidbody>();
  Rigidbody* connected = component.ConnectedBody().Get();
  BodyRecord* a = own != nullptr ? own->bound_->record : nullptr;
  BodyRecord* b = connected != nullptr ? connected->bound_->record : nullptr;
  if (a == nullptr || b == nullptr || a == b || !a->world.inWorld || !b->world.inWorld) {
    if (!joint.errorLogged) {
      std::string what;
      if (a == nullptr) {
        what = "its object has no enabled Rigidbody";
      } else if (connected == nullptr) {
        what = component.ConnectedBody().Key() == 0 ? "the connected body is null"
                                                          : "the connected body was destroyed";
      } else if (a == b) {
        what = "the connected body is its own body";
      } else {
        what = Format("the connected body {0} is not enabled", *connected);
      }
      log::Error(Format("[PHYSICS] {0} cannot connect: {1}", component, what), &component);
      joint.errorLogged = true;
    }
    return;
  }
  joint.errorLogged = false;
  // The joint frame in world space: origin at the anchor, X along the twist axis, Z along the
  // swing axis (swing 1 turns about Z in Bullet's cone-twist), Y completing the basis.
  const Transform& t = component.transform();
  const glm::vec3 anchor = t.TransformPoint(component.Anchor());
  glm::vec3 twist = t.TransformDirection(component.Axis());
  glm::vec3 swing = t.TransformDirection(component.SwingAxis());
  if (!(glm::length(twist) > 1e-6f)) twist = t.TransformDirection(glm::vec3(1, 0, 0));
  twist = glm::normalize(twist);
  swing = swing - twist * glm::dot(swing, twist);
  if (!(glm::length(swing) > 1e-6f)) {
    swing = glm::cross(twist, std::abs(twist.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
  }
  swing = glm::normalize(swing);
  const glm::vec3 third = glm::cross(swing, twist);
  // Twist limits are symmetric in Bullet: turn the joint body's frame to the middle of
  // [low, high]. Twist is how far the joint's body turns about the axis relative to the
  // connected body (positive by the right-hand rule of the engine's rotations).
  const float low = glm::radians(std::min(component.LowTwistLimit(), component.HighTwistLimit()));
  const float high = glm::radians(std::max(component.LowTwistLimit(), component.HighTwistLimit()));
  const glm::quat basis = glm::quat_cast(glm::mat3(twist, third, swing));
  const glm::quat centred = basis * glm::angleAxis(-(low + high) * 0.5f, glm::vec3(1, 0, 0));
  const btTransform frameWorldA = ToBullet(anchor, centred);
  const btTransform frameWorldB = ToBullet(anchor, basis);
  const btTransform frameA = a->rigid->getWorldTransform().inverse() * frameWorldA;
  const btTransform frameB = b->rigid->getWorldTransform().inverse() * frameWorldB;
  joint.constraint = std::make_unique<btConeTwistConstraint>(*a->rigid, *b->rigid, frameA, frameB);
  joint.constraint->setLimit(glm::radians(std::abs(component.Swing1Limit())),
                             glm::radians(std::abs(component.Swing2Limit())), (high - low) * 0.5f, 1.0f, 0.3f, 1.0f);
  ++activeJoints;
  joint.a = a;
  joint.b = b;
  UpdateJointSolving(joint);
  a->joints.push_back(&joint);
  b->joints.push_back(&joint);
  ApplyJointedMotion(*a);
  ApplyJointedMotion(*b);
  joint.ignoresPair = !component.EnableCollision();
  if (joint.ignoresPair) {
    AddIgnore(a->world, b->world);
    JoinGroups(*a, *b);
  }
  WakeObject(a->world);
  WakeObject(b->world);
}

void PhysicsWorld::Impl::BreakJoint(JointRecord& joint) {
  if (joint.constraint != nullptr) {
    if (joint.solving && !Released()) world->removeConstraint(joint.constraint.get());
    joint.solving = false;
    joint.constraint.reset();
    --activeJoints;
  }
  const bool grouped = joint.ignoresPair && joint.a != nullptr && joint.b != nullptr;
  if (grouped) RemoveIgnore(joint.a->world, joint.b->world);
  joint.ignoresPair = false;
  if (joint.a != nullptr) {
    std::erase(joint.a->joints, &joint);
    ApplyJointedMotion(*joint.a);
  }
  if (joint.b != nullptr) {
    std::erase(joint.b->joints, &joint);
    ApplyJointedMotion(*joint.b);
  }
  if (grouped) SplitGroups(*joint.a, *joint.b);
  joint.a = nullptr;
  joint.b = nullptr;
  structureDirty = true;
}

void PhysicsWorld::Impl::UpdateJointSolving(JointRecord& joint) {
  if (joint.constraint == nullptr || joint.a == nullptr || joint.b == nullptr || Released()) return;
  const bool wanted = !joint.a->component->IsKinematic() || !joint.b->component->IsKinematic();
  if (wanted == joint.solving) return;
  joint.solving = wanted;
  if (wanted) {
    world->addConstraint(joint.constraint.get(), false);
  } else {
    world->removeConstraint(joint.constraint.get());
  }
}

void PhysicsWorld::Impl::JointSettingsChanged(JointRecord& joint) {
  BreakJoint(joint);
  joint.errorLogged = false;
}

// A ragdoll's bone is held by its joints: they keep a limb from running far through what it
// meets, so it needs no sweep, and the sweeps of a tumbling ragdoll's bones (which pass their
// smallest half-size per step often) cost about a seventh of its step. The gyroscopic term
// keeps a free spinning body's momentum; on a jointed limb the joint's rows dominate it.
void PhysicsWorld::Impl::ApplyJointedMotion(BodyRecord& body) {
  btRigidBody& r = *body.rigid;
  const bool held =
      std::any_of(body.joints.begin(), body.joints.end(), [](const JointRecord* j) { return j->constraint != nullptr; });
  r.setCcdMotionThreshold(held ? 0.0f : body.ccdThreshold);
  const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  r.setFlags(held ? r.getFlags() & ~gyroscopic : r.getFlags() | gyroscopic);
}

// ---- Joint groups ----------------------------------------------------------------------------

void PhysicsWorld::Impl::CollectJoined(BodyRecord& start) {
  const uint32_t visit = ++groupVisits;
  groupMembers.clear();
  groupMembers.push_back(&start);
  start.groupVisit = visit;
  for (size_t i = 0; i < groupMembers.size(); ++i) {
    BodyRecord* member = groupMembers[i];
    for (const JointRecord* joint : member->joints) {
      if (!joint->ignoresPair) continue;
      BodyRecord* other = joint->a == member ? joint->b : joint->a;
      if (other == nullptr || other->groupVisit == visit) continue;
      other->groupVisit = visit;
      groupMembers.push_back(other);
    }
  }
}

void PhysicsWorld::Impl::AssignGroup() {
  uint32_t group = 0;
  if (groupMembers.size() > 1) {
    group = nextJointGroup++;
    if (nextJointGroup == 0) nextJointGroup = 1;
  }
  for (BodyRecord* member : groupMembers) {
    member->jointGroup = group;
    const int bits = member->rigid->getUserIndex();
    member->rigid->setUserIndex(group != 0 ? bits | kBitJointed : bits & ~kBitJointed);
  }
}

void PhysicsWorld::Impl::JoinGroups(BodyRecord& a, BodyRecord& b) {
  const uint32_t groupA = a.jointGroup;
  if (groupA != 0 && groupA == b.jointGroup) return;
  CollectJoined(a);
  // The two sides were apart and may have paired: their pairs across go (the pair the joint
  // links went with AddIgnore), and the pair filter keeps them from pairing again.
  std::vector<BodyRecord*> sideA;
  std::vector<BodyRecord*> sideB;
  for (BodyRecord* m : groupMembers) {
    const bool fromA = groupA != 0 ? m->jointGroup == groupA : m == &a;
    (fromA ? sideA : sideB).push_back(m);
  }
  AssignGroup();
  if (Released()) return;
  btOverlappingPairCache& pairs = *broadphase->getOverlappingPairCache();
  for (BodyRecord* x : sideA) {
    for (BodyRecord* y : sideB) {
      if (!x->world.inWorld || !y->world.inWorld) continue;
      btBroadphaseProxy* px = x->rigid->getBroadphaseHandle();
      btBroadphaseProxy* py = y->rigid->getBroadphaseHandle();
      if (pairs.findPair(px, py) != nullptr) pairs.removeOverlappingPair(px, py, dispatcher.get());
    }
  }
}

void PhysicsWorld::Impl::SplitGroups(BodyRecord& a, BodyRecord& b) {
  CollectJoined(a);
  AssignGroup();
  if (b.groupVisit == groupVisits) return;  // still linked another way
  std::vector<BodyRecord*> sideA = groupMembers;
  CollectJoined(b);
  AssignGroup();
  if (Released()) return;
  // The sides may touch now. Pairs act only with a dynamic side, so pairing the dynamic bodies
  // of both sides with their neighbours finds every new pair.
  sideA.insert(sideA.end(), groupMembers.begin(), groupMembers.end());
  for (BodyRecord* m : sideA) {
    if ((m->rigid->getUserIndex() & kBitDynamic) != 0) PairWithNeighbours(m->world);
  }
}

// ---- Ignored pairs ---------------------------------------------------------------------------

void PhysicsWorld::Impl::AddIgnore(WorldObject& a, WorldObject& b) {
  if (&a == &b) return;
  auto link = std::find_if(a.ignores.begin(), a.ignores.end(), [&](auto& l) { return l.first == &b; });
  if (link != a.ignores.end()) {
    ++link->second;
    for (auto& l : b.ignores) {
      if (l.first == &a) ++l.second;
    }
    return;
  }
  a.ignores.emplace_back(&b, 1);
  b.ignores.emplace_back(&a, 1);
  a.object->setIgnoreCollisionCheck(b.object, true);
  b.object->setIgnoreCollisionCheck(a.object, true);
  // The pair and its contact points outlive the ignore in Bullet: drop them so that a touching
  // pair separates at once.
  if (a.inWorld && b.inWorld && !Released()) {
    btOverlappingPairCache* pairs = broadphase->getOverlappingPairCache();
    if (btBroadphasePair* pair = pairs->findPair(a.object->getBroadphaseHandle(), b.object->getBroadphaseHandle())) {
      pairs->cleanOverlappingPair(*pair, dispatcher.get());
    }
  }
  WakeObject(a);
  WakeObject(b);
}

void PhysicsWorld::Impl::RemoveIgnore(WorldObject& a, WorldObject& b) {
  if (&a == &b) return;
  auto link = std::find_if(a.ignores.begin(), a.ignores.end(), [&](auto& l) { return l.first == &b; });
  if (link == a.ignores.end()) return;
  if (--link->second > 0) {
    for (auto& l : b.ignores) {
      if (l.first == &a) --l.second;
    }
    return;
  }
  a.ignores.erase(link);
  std::erase_if(b.ignores, [&](auto& l) { return l.first == &a; });
  a.object->setIgnoreCollisionCheck(b.object, false);
  b.object->setIgnoreCollisionCheck(a.object, false);
  WakeObject(a);
  WakeObject(b);
}

void PhysicsWorld::Impl::DropAllIgnores(WorldObject& object) {
  for (auto& [partner, count] : object.ignores) {
    std::erase_if(partner->ignores, [&](auto& l) { return l.first == &object; });
    partner->object->setIgnoreCollisionCheck(object.object, false);
    if (object.object != nullptr) object.object->setIgnoreCollisionCheck(partner->object, false);
  }
  object.ignores.clear();
}

}  // namespace engine
