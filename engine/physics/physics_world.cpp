#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/burst_broadphase.h"
#include "engine/physics/capsule_box_pair.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/one_child_pair.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/touch_islands.h"
#include "engine/physics/trigger_overlap.h"

namespace engine {

namespace detail {

btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

namespace {

// Facts about a pair that change only with the world's structure: one side must belong to a
// body, a body's own colliders never pair with each other, nor do two bodies of one joint group
// (a ragdoll's bones; a regroup drops the pairs it forbids and makes those it allows).
bool PairMayTouch(const btCollisionObject& a, const btCollisionObject& b) {
  if (((a.getUserIndex() | b.getUserIndex()) & kBitBodied) == 0) return false;
  const int serial = a.getUserIndex2();
  if (serial != 0 && serial == b.getUserIndex2()) return false;
  if ((a.getUserIndex() & b.getUserIndex() & kBitJointed) != 0) {
    const auto* oa = static_cast<const WorldObject*>(a.getUserPointer());
    const auto* ob = static_cast<const WorldObject*>(b.getUserPointer());
    return oa->body->jointGroup != ob->body->jointGroup;
  }
  return true;
}

// Facts that change with the kinematic flag: a trigger pair always runs; a solid pair needs a
// dynamic body on one side (kinematic and static solids pass through each other silently).
bool PairActsNow(const btCollisionObject& a, const btCollisionObject& b) {
  const int bits = a.getUserIndex() | b.getUserIndex();
  return (bits & (kBitTrigger | kBitDynamic)) != 0;
}

// Replaces the broadphase's group/mask test, so it repeats it, then applies PairMayTouch,
// PairActsNow and the ignored pairs (PairIgnored): resting kinematic and static solids
// never pair with each other, so that a level's thousands of props at rest cost the broadphase
// nothing per step, and an ignored pair never reaches the dispatcher's walk. A pair that stops
// acting (its dynamic side turned kinematic) is dropped by the dispatcher's walk; one that
// starts acting is found by PairWithNeighbours when the body turns dynamic.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(const PhysicsWorld::Impl& world) : impl(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const auto& a = *static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(p1->m_clientObject);
    return PairMayTouch(a, b) && PairActsNow(a, b) && !impl.PairIgnored(a, b);
  }
  const PhysicsWorld::Impl& impl;
};

// Skips the narrowphase of pairs that cannot act now or whose two colliders are ignored (asked
// again for continuous collision, which sweeps past the pair cache); Bullet's own test follows
// (both asleep, joined bodies). Gives a filtered pair of compound members an empty algorithm
// (see physics_filter.cpp), a trigger pair an overlap test, a pair with a compound of one
// member on either side that member's own algorithm, and a capsule against a box its own.
class PairDispatcher final : public btCollisionDispatcher {
 public:
  PairDispatcher(btCollisionConfiguration* configuration, PhysicsWorld::Impl& impl)
      : btCollisionDispatcher(configuration), impl_(impl) {}

  // Bullet's walk over every pair, which also drops the pairs that no longer act (see
  // PairFilter): removing the pair being visited is what the walk's return value is for.
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher*) override {
    struct Walk final : btOverlapCallback {
      PairDispatcher* self = nullptr;
      const btDispatcherInfo* info = nullptr;
      bool processOverlap(btBroadphasePair& pair) override {
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!PairActsNow(a, b)) return true;
        self->getNearCallback()(pair, *self, *info);
        return false;
      }
    } walk;
    walk.self = this;
    walk.info = &info;
    poses_.BeginPass();
    pairs->processAllOverlappingPairs(&walk, this, info);
    poses_.EndPass();
  }

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!PairActsNow(*a, *b) || impl_.PairIgnored(*a, *b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override {
    // Compound members carry their child index; whole objects -1.
    if (a->m_index >= 0 || b->m_index >= 0) {
      const ColliderRecord* ca = impl_.ColliderOfSide(*a->getCollisionObject(), a->m_index);
      const ColliderRecord* cb = impl_.ColliderOfSide(*b->getCollisionObject(), b->m_index);
      if (ca != nullptr && cb != nullptr && impl_.ColliderPairFiltered(*ca, *cb)) return Empty(shared);
    }
    // Bodies piled in one place touch pairwise: 2,000 of them would make two million contact
    // manifolds (gigabytes, and seconds a step). Past the cap, new pairs are left out until
    // their boxes part, with one warning.
    if (shared == nullptr && type == BT_CONTACT_POINT_ALGORITHMS && getNumManifolds() >= kMaxTouchingPairs) {
      if (!warnedOfPileUp_) {
        warnedOfPileUp_ = true;
        log::Warning(fmt::format("[PHYSICS] More than {} pairs of colliders touch at once (bodies piled in one "
                                 "place?); further pairs are left out until they part",
                                 kMaxTouchingPairs));
      }
      return Empty(nullptr);
    }
    // A trigger pair needs only whether the shapes overlap (see trigger_overlap.h).
    if (type == BT_CONTACT_POINT_ALGORITHMS && a->m_index < 0 && b->m_index < 0 && UsesTriggerOverlap(*a, *b)) {
      return NewTriggerOverlap(*this, shared, *a, *b, impl_);
    }
    // A compound of one member pairs as that member (see one_child_pair.h).
    if (type == BT_CONTACT_POINT_ALGORITHMS && shared == nullptr && a->m_index < 0 && b->m_index < 0 &&
        UsesOneChildPair(*a, *b)) {
      return NewOneChildPair(*this, poses_);
    }
    // A capsule against a box, whole or as members (see capsule_box_pair.h).
    if (type == BT_CONTACT_POINT_ALGORITHMS && UsesCapsuleBoxPair(*a, *b)) return NewCapsuleBoxPair(*this, shared, *a, *b);
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
  }

  static constexpr int kMaxTouchingPairs = 65536;

 private:
  btCollisionAlgorithm* Empty(btPersistentManifold* shared) {
    btCollisionAlgorithmConstructionInfo info;
    info.m_dispatcher1 = this;
    info.m_manifold = shared;
    return new (allocateCollisionAlgorithm(sizeof(btEmptyAlgorithm))) btEmptyAlgorithm(info);
  }

  PhysicsWorld::Impl& impl_;
  MemberPoses poses_;  // for the one-member pairs
  bool warnedOfPileUp_ = false;
};

void PreTick(btDynamicsWorld* world, btScalar dt) {
  static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->BeforeTick(dt);
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- PairSet ---------------------------------------------------------------------------------

namespace {
// The splitmix64 finaliser: every bit of either id reaches the low bits used as the slot.
size_t Slot(uint64_t key, size_t mask) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBull;
  key ^= key >> 31;
  return static_cast<size_t>(key) & mask;
}
}  // namespace

bool PairSet::Contains(uint64_t key) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots_[i] == key) return true;
    if (slots_[i] == 0) return false;
  }
}

void PairSet::Prefetch(uint64_t key) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[Slot(key, slots_.size() - 1)]);
}

bool PairSet::Insert(uint64_t key) {
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++size_;
      return true;
    }
  }
}

void PairSet::Clear() {
  if (size_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), 0);
  size_ = 0;
}

void PairSet::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(std::max<size_t>(64, old.size() * 2), 0);
  size_ = 0;
  for (uint64_t key : old) {
    if (key != 0) Insert(key);
  }
}

}  // namespace detail

using namespace detail;

// ---- Impl: the Bullet world ------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsSettings s) : settings(std::move(s)) {
  if (!IsFinite(settings.gravity)) {
    log::Error(fmt::format("[PHYSICS] the gravity ({}, {}, {}) is not finite; using (0, -9.81, 0)", settings.gravity.x,
                           settings.gravity.y, settings.gravity.z));
    settings.gravity = {0.0f, -9.81f, 0.0f};
  }
  if (!std::isfinite(settings.sleepDelay) || settings.sleepDelay <= 0.0f) {
    log::Error(fmt::format("[PHYSICS] the sleep delay {} is not a positive time; using 2 s", settings.sleepDelay));
    settings.sleepDelay = 2.0f;
  }
  if (settings.solverIterations < 1 || settings.solverIterations > 100) {
    log::Error(fmt::format("[PHYSICS] {} solver iterations is outside 1 to 100; using 10", settings.solverIterations));
    settings.solverIterations = 10;
  }
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<PairDispatcher>(configuration.get(), *this);
  broadphase = std::make_unique<detail::BurstBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // Islands of touching bodies (see touch_islands.h).
  world = std::make_unique<TouchIslandWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    configuration.get());
  // Every body carries its own gravity (BT_DISABLE_WORLD_GRAVITY); the world's stays at zero.
  world->setGravity(btVector3(0, 0, 0));
  // Sleeping and static objects keep their boxes; whatever moves them updates the box.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  world->setInternalTickCallback(&PreTick, this, true);
  world->getSolverInfo().m_numIterations = settings.solverIterations;
  emptyShape = std::make_unique<btSphereShape>(btScalar(0.5));
}

PhysicsWorld::Impl::~Impl() {
  UnwatchAll();
  ReleaseBullet();
}

void PhysicsWorld::Impl::ReleaseBullet() {
  if (world == nullptr) return;
  for (auto& joint : joints) BreakJoint(*joint);
  // Drop every pair in one pass, so that the world's teardown does not walk the pairs once per
  // object; then the world forgets its objects without touching them.
  struct DropAll final : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
  } dropAll;
  broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&dropAll, dispatcher.get());
  world.reset();
  for (auto& body : bodies) {
    body->world.inWorld = false;
    body->world.id = 0;
  }
  for (auto& collider : colliders) {
    collider->world.inWorld = false;
    collider->world.id = 0;
  }
  awake.clear();
  resized.clear();
  worldObjects = 0;
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  configuration.reset();
  retiredShapes.clear();
}

void PhysicsWorld::Impl::Prepare() {
  // After a structural change the records it left unsynced are looked at too.
  const bool restructured = structureDirty;
  FlushStructure();
  SyncPoses(restructured);
  if (structureDirty) {
    // A re-parented collider found during the sync changes its attachment now.
    FlushStructure();
    SyncPoses(true);
  }
  for (auto& body : bodies) {
    if (body->shapeDirty) RebuildBodyShape(*body);
  }
  DropStaleContacts();
  // Nothing refers to a replaced shape any more.
  retiredShapes.clear();
}

void PhysicsWorld::Impl::Step() {
  if (Released()) return;
  Prepare();
  // Bullet keeps the sleep delay in one global; each world sets its own before it steps.
  gDeactivationTime = settings.sleepDelay;
  world->stepSimulation(Time::kFixedDeltaTime, 0);
  ++steps;
  WriteBackPoses();
  PutStillObjectsToSleep();
  FindReports();
  DeliverReports();
}

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
  // Copies of a joint keep pointing at the copy of their connected body.
  ComponentType& jointType = ComponentTypeOf<CharacterJoint>();
  if (!jointType.remapRefs) {
    jointType.remapRefs = [](Component& copy, const RefRemap& remap) {
      static_cast<CharacterJoint&>(copy).RemapRefs(remap);
    };
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (possible only outside an engine's teardown) lose their records.
  for (auto& joint : impl_->joints) {
    joint->component->bound_->record = nullptr;
    joint->component->bound_->world = nullptr;
  }
  for (auto& collider : impl_->colliders) {
    collider->component->bound_->record = nullptr;
    collider->component->bound_->world = nullptr;
  }
  for (auto& body : impl_->bodies) {
    body->component->bound_->record = nullptr;
    body->component->bound_->world = nullptr;
  }
  impl_->ReleaseBullet();
}

const PhysicsSettings& PhysicsWorld::Settings() const { return impl_->settings; }

glm::vec3 PhysicsWorld::Gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!IsFinite(gravity)) {
    log::Error(fmt::format("[PHYSICS] ignored a non-finite gravity ({}, {}, {})", gravity.x, gravity.y, gravity.z));
    return;
  }
  impl_->settings.gravity = gravity;
  for (auto& body : impl_->bodies) impl_->ApplyGravity(*body);
}

int PhysicsWorld::NameToLayer(std::string_view name) const { return impl_->settings.NameToLayer(name); }

std::string PhysicsWorld::LayerToName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  return impl_->settings.layerNames[static_cast<size_t>(layer)];
}

uint32_t PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      log::Warning(fmt::format("[PHYSICS] no layer is named \"{}\"", name));
      continue;
    }
    mask |= 1u << static_cast<uint32_t>(layer);
  }
  return mask;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl_->settings.LayersCollide(a, b); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    log::Error(fmt::format("[PHYSICS] IgnoreLayerCollision needs layers 0 to 31, got {} and {}", a, b));
    return;
  }
  if (impl_->settings.LayersCollide(a, b) == !ignore) return;
  impl_->settings.SetLayerCollision(a, b, !ignore);
  for (auto& body : impl_->bodies) {
    body->world.filterDirty = true;
    body->childFiltersDirty = true;
  }
  for (auto& collider : impl_->colliders) collider->world.filterDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  ColliderRecord* ra = a.bound_->record;
  ColliderRecord* rb = b.bound_->record;
  if (ra == nullptr || rb == nullptr || a.bound_->world != this || b.bound_->world != this) {
    log::Error(fmt::format("[PHYSICS] IgnoreCollision between {} and {} needs both colliders enabled", a.DisplayName(),
                           b.DisplayName()),
               &a);
    return;
  }
  if (ra == rb) return;
  const bool present = std::find(ra->ignored.begin(), ra->ignored.end(), rb) != ra->ignored.end();
  if (ignore == present) return;
  if (ignore) {
    ra->ignored.push_back(rb);
    rb->ignored.push_back(ra);
  } else {
    std::erase(ra->ignored, rb);
    std::erase(rb->ignored, ra);
  }
  impl_->IgnoreChanged(*ra, *rb, !ignore);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  if (a.bound_->record == nullptr || b.bound_->record == nullptr) return false;
  const auto& list = a.bound_->record->ignored;
  return std::find(list.begin(), list.end(), b.bound_->record) != list.end();
}

namespace {

constexpr float kMaxRayDistance = 10000.0f;

// The closest solid hit on the wanted layers; remembers which compound child was hit.
struct ClosestSolidRay final : btCollisionWorld::ClosestRayResultCallback {
  ClosestSolidRay(const btVector3& from, const btVector3& to, uint32_t mask, const PhysicsWorld::Impl& world)
      : ClosestRayResultCallback(from, to), layerMask(mask), impl(world) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if ((object->getUserIndex() & kBitTrigger) != 0) return false;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    // A body's proxy carries all its members' layers: a member on another layer is passed.
    if (child >= 0) {
      const ColliderRecord* member = impl.ColliderOfSide(*result.m_collisionObject, child);
      if (member != nullptr) {
        const int layer = std::clamp(member->component->object().Layer(), 0, kLayerCount - 1);
        if ((layerMask & (1u << static_cast<uint32_t>(layer))) == 0) return m_closestHitFraction;
      }
    }
    childIndex = child;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  uint32_t layerMask;
  const PhysicsWorld::Impl& impl;
  int childIndex = -1;
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) {
  const float length = glm::length(direction);
  if (!IsFinite(origin) || !IsFinite(direction) || !(length > 0.0f) || std::isnan(maxDistance)) {
    log::Error(fmt::format("[PHYSICS] Raycast needs a finite origin and a non-zero direction, got ({}, {}, {}) and "
                           "({}, {}, {})",
                           origin.x, origin.y, origin.z, direction.x, direction.y, direction.z));
    return false;
  }
  if (impl_->Released() || !(maxDistance > 0.0f)) return false;
  impl_->Prepare();
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 unit = direction / length;
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * distance);
  ClosestSolidRay ray(from, to, layerMask, *impl_);
  impl_->world->rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  const auto* object = static_cast<const WorldObject*>(ray.m_collisionObject->getUserPointer());
  Collider* collider = impl_->ColliderOf(*object, ray.childIndex);
  if (collider == nullptr) return false;
  hit.point = ToGlm(ray.m_hitPointWorld);
  hit.normal = ToGlm(ray.m_hitNormalWorld.normalized());
  hit.distance = ray.m_closestHitFraction * distance;
  hit.collider = collider;
  hit.rigidbody = collider->bound_->record != nullptr && collider->bound_->record->body != nullptr
                      ? Ref<Rigidbody>(collider->bound_->record->body->component)
                      : Ref<Rigidbody>();
  return true;
}

PhysicsStats PhysicsWorld::Stats() const {
  PhysicsStats stats;
  stats.bodies = static_cast<int>(impl_->bodies.size());
  stats.colliders = static_cast<int>(impl_->colliders.size());
  stats.worldObjects = impl_->worldObjects;
  stats.joints = impl_->activeJoints;
  stats.objectsAdded = impl_->objectsAdded;
  stats.steps = impl_->steps;
  if (!impl_->Released()) stats.broadphasePairs = impl_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
  for (const auto& body : impl_->bodies) {
    if (body->world.inWorld && !body->component->IsKinematic() && body->rigid->isActive()) ++stats.awakeBodies;
  }
  return stats;
}

const btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() const { return impl_->world.get(); }

void PhysicsWorld::OnPhysicsStep() { impl_->Step(); }

void PhysicsWorld::OnShutdown() {
  // The scenes are about to be destroyed: let go of Bullet in one piece, so that thousands of
  // unregistrations do not each walk the pair cache.
  impl_->ReleaseBullet();
}

void PhysicsWorld::OnScenesUnloading() { impl_->BeginSceneUnload(); }

void PhysicsWorld::OnScenesUnloaded() { impl_->EndSceneUnload(); }

}  // namespace engine
