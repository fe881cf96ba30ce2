#pragma once
// Internal to engine/physics: the records the world keeps per body, collider and joint, and the
// world's implementation. Bullet types are only declared here; their headers stay in the .cpp
// files of this folder.
//
// Ownership: the world owns every record; a component points to its record while it is
// registered (OnEnable to OnDisable). Each record owns its Bullet objects and takes them out of
// the Bullet world before they die (joints before bodies). OnShutdown lets go of the Bullet
// world in one piece, before the scenes are destroyed; unregistering after that only frees
// memory. Shapes are shared between colliders of equal size (Impl::shapes) and freed only once
// no Bullet object can refer to them (retiredShapes).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/transform_changes.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConeTwistConstraint;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btSphereShape;
class btTransform;
class btVector3;
struct btOverlapFilterCallback;

namespace engine {

class SceneObject;
class Transform;

namespace detail {

class BurstBroadphase;
struct BodyRecord;
struct ColliderRecord;
struct JointRecord;

// Facts the pair rules read from a Bullet object's user index (no pointer chasing in the
// broadphase): whether it is a trigger, whether it belongs to a body (its own or the one a
// trigger rides on) and whether that body is dynamic now; kBitResized marks a shape resized in
// place until its stale contact points are dropped; kBitIgnores that a collider it holds
// ignores another collider; kBitJointed that a body belongs to a joint group (see
// BodyRecord::jointGroup). User index 2 holds the body's serial, so that a body's colliders
// never pair with each other; user index 3 the object's id.
enum ObjectBits : int {
  kBitTrigger = 1,
  kBitDynamic = 2,
  kBitBodied = 4,
  kBitResized = 8,
  kBitIgnores = 16,
  kBitJointed = 32
};

// One Bullet collision object: a body's, or a standalone collider's (a static solid or a trigger).
struct WorldObject {
  enum class Kind : uint8_t { Body, StaticSolid, Trigger };
  Kind kind = Kind::Body;
  btCollisionObject* object = nullptr;  // owned by the record holding this
  BodyRecord* body = nullptr;           // Body: the body; Trigger: the body it rides on, or null
  ColliderRecord* collider = nullptr;   // StaticSolid and Trigger: their collider
  uint32_t id = 0;                      // fresh each time it enters the world; 0 outside it
  bool inWorld = false;
  bool filterDirty = false;
  bool movedThisStep = false;  // kept awake by a move in the current step
  bool kinematicMode = false;  // a static solid moving as a kinematic object
  bool inAwakeList = false;    // listed in Impl::awake
  // Objects it must not touch and how many joints say so (ignored collider pairs are kept per
  // collider, in ColliderRecord::ignored, and checked when Bullet pairs the colliders' shapes).
  std::vector<std::pair<WorldObject*, int>> ignores;
};

// A collider's shape in world units (its transform's scale applied), as last built.
struct ShapeDims {
  ColliderShape::Type type = ColliderShape::Type::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float cylinderHeight = 1.0f;  // capsule, between the cap centres
  int direction = 1;            // capsule
  bool operator==(const ShapeDims&) const = default;
};

struct ShapeDimsHash {
  size_t operator()(const ShapeDims& dims) const;
};

// Colliders of the same type and world size share one Bullet shape (props come from templates,
// so most do): less memory, and a narrowphase that stays in cache.
struct SharedShape {
  std::unique_ptr<btCollisionShape> shape;
  int users = 0;
};

// The records on one watched transform (Impl::transformUsers).
struct TransformUsers {
  std::vector<BodyRecord*> bodies;
  std::vector<ColliderRecord*> colliders;
};

struct BodyRecord {
  BodyRecord();
  ~BodyRecord();
  Rigidbody* component = nullptr;
  Transform* transform = nullptr;  // the component's, cached for the per-step loops
  TransformUsers* users = nullptr;  // of the transform, while it is watched
  WorldObject world;
  // Declared before the body so that the body goes first.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderRecord*> solids;    // compound child order; one entry when used directly
  std::vector<ColliderRecord*> triggers;  // triggers riding on this body
  std::vector<JointRecord*> joints;       // joints acting on this body, made or waiting
  uint32_t serial = 0;
  // Bodies linked by joints that turn collision off, directly or through other such bodies (a
  // ragdoll's bones), share a group and never pair with each other; 0 when in none.
  uint32_t jointGroup = 0;
  uint32_t groupVisit = 0;  // scratch for CollectJoined
  int index = -1;  // in Impl::bodies
  uint64_t syncedVersion = ~uint64_t{0};
  bool shapeDirty = true;
  bool childFiltersDirty = false;  // a member's layer or the matrix changed: re-filter its pairs
  bool hasSolidShape = false;
  float ccdThreshold = 0.0f;  // continuous collision's motion threshold for the shape, free of joints
  bool teleportNext = true;  // the first placement after entering the world is a teleport
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  glm::vec3 movePosition{0.0f};
  glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localInertia{1.0f};  // of the current shape at the component's mass
  glm::vec3 stepVelocity{0.0f};  // linear velocity at the start of the last step
  bool activeAtStep = false;
  float drag = 0.0f;  // the component's drags, mirrored for BeforeTick
  float angularDrag = 0.0f;
  int unsyncedAt = -1;  // in Impl::unsyncedBodies, -1 when not listed
};

struct ColliderRecord {
  ColliderRecord();
  ~ColliderRecord();
  Collider* component = nullptr;
  Transform* transform = nullptr;  // the component's, cached for the per-step loops
  ShapeDims dims;
  btCollisionShape* shape = nullptr;  // shared, see Impl::AcquireShape
  BodyRecord* body = nullptr;  // solid: the body whose shape holds it; trigger: the body it rides on
  int childIndex = -1;         // in the body's compound; -1 when the body uses the shape directly
  bool directShape = false;    // the body's only shape, on the body's own transform: SyncBody syncs it
  glm::vec3 localPosition{0.0f};  // compound members: pose relative to the body
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<btCollisionObject> standalone;  // static solids (a btRigidBody) and triggers
  WorldObject world;                               // of the standalone object
  std::vector<ColliderRecord*> ignored;            // colliders it must not touch
  uint32_t excludeMask = 0;                        // layers it must not touch (Collider::ExcludeLayers)
  int index = -1;  // in Impl::colliders
  uint64_t syncedVersion = ~uint64_t{0};
  bool attachDirty = true;
  bool shapeDirty = true;
  bool teleportNext = true;
  bool badShapeLogged = false;
  int unsyncedAt = -1;  // in Impl::unsyncedColliders, -1 when not listed
};

struct JointRecord {
  JointRecord();
  ~JointRecord();
  CharacterJoint* component = nullptr;
  BodyRecord* a = nullptr;  // the joint's own body
  BodyRecord* b = nullptr;  // the connected body
  std::unique_ptr<btConeTwistConstraint> constraint;
  // Whether the constraint is in Bullet's world: only while one of its bodies is dynamic. Two
  // kinematic bodies give the solver nothing to do, and Bullet walks every constraint of the
  // world once per island each step.
  bool solving = false;
  int index = -1;  // in Impl::joints
  bool errorLogged = false;
  bool ignoresPair = false;
};

// A set of object-id pairs, open addressing; cleared and refilled every step without allocating.
class PairSet {
 public:
  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }
  bool Contains(uint64_t key) const;
  // Starts fetching the slot where a lookup of the key begins.
  void Prefetch(uint64_t key) const;
  // False when the key was already there.
  bool Insert(uint64_t key);
  void Clear();
  size_t Size() const { return size_; }
  void Swap(PairSet& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(size_, other.size_);
  }

 private:
  void Grow();
  std::vector<uint64_t> slots_;  // 0 = empty (ids start at 1, so no key is 0)
  size_t size_ = 0;
};

// A report found in the step, delivered after it. Sides A and B; points are stored as seen
// from A (normal from B toward A).
struct PendingReport {
  bool trigger = false;
  Ref<Collider> colliderA;
  Ref<Collider> colliderB;
  Ref<Rigidbody> bodyA;
  Ref<Rigidbody> bodyB;
  std::vector<ContactPoint> points;
  glm::vec3 velocityA{0.0f};
  glm::vec3 velocityB{0.0f};
};

// glm <-> Bullet, defined in physics_world.cpp.
btVector3 ToBullet(const glm::vec3& v);
btQuaternion ToBullet(const glm::quat& q);
btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation);
glm::vec3 ToGlm(const btVector3& v);
glm::quat ToGlm(const btQuaternion& q);

}  // namespace detail

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsSettings settings);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // ---- Registration (physics_registry.cpp) ------------------------------------------------
  detail::BodyRecord* RegisterBody(Rigidbody& body);
  void UnregisterBody(detail::BodyRecord& body);
  detail::ColliderRecord* RegisterCollider(Collider& collider);
  void UnregisterCollider(detail::ColliderRecord& collider);
  detail::JointRecord* RegisterJoint(CharacterJoint& joint);
  void UnregisterJoint(detail::JointRecord& joint);

  // A whole-scene unload (Engine::LoadScene) as one batch: when every object in the world goes
  // with the unloaded scenes, all pairs are dropped in one pass first and Bullet's list of
  // moving bodies is emptied, so that each removal walks neither the pair cache nor that list
  // again. Nested calls count as one batch.
  void BeginSceneUnload();
  void EndSceneUnload();
  // Puts back into Bullet's list of moving bodies those of unloadMoving still in the world.
  void RestoreMovingBodies();

  // Makes structural changes take effect: attachments, shapes, new objects, filters, joints.
  void FlushStructure();
  detail::BodyRecord* FindAttachedBody(const Collider& collider) const;
  void MarkCollidersBelow(SceneObject& root);
  void ResolveAttachment(detail::ColliderRecord& collider);
  void DetachCollider(detail::ColliderRecord& collider);
  void RebuildBodyShape(detail::BodyRecord& body);
  bool BuildColliderShape(detail::ColliderRecord& collider);  // false when the dims are unchanged
  btCollisionShape* AcquireShape(const detail::ShapeDims& dims);
  void ReleaseShape(const detail::ShapeDims& dims);
  void AddToWorld(detail::WorldObject& object);
  void BalanceNewBoxes();
  void RemoveFromWorld(detail::WorldObject& object);
  void RefreshFilter(detail::WorldObject& object);
  // Broadphase group and mask: a standalone collider's layer; for a body, every layer of its
  // solid colliders (each member is then filtered on its own, see ColliderPairFiltered).
  std::pair<int, int> FilterOf(const detail::WorldObject& object) const;
  // Wakes every object paired with this one; with dropContacts, also drops their contact
  // algorithms, so that Bullet pairs their shapes afresh (through the filters) at the next step.
  void WakePartners(detail::WorldObject& object, bool dropContacts);
  // Makes the pairs of a body that turned dynamic with the objects its box overlaps (resting
  // solids that did not pair with it while it was kinematic).
  void PairWithNeighbours(detail::WorldObject& object);
  void TryMakeJoint(detail::JointRecord& joint);
  void BreakJoint(detail::JointRecord& joint);
  // Puts the joint's constraint into Bullet's world or takes it out, as its bodies' kinematic
  // flags say (see JointRecord::solving).
  void UpdateJointSolving(detail::JointRecord& joint);
  void JointSettingsChanged(detail::JointRecord& joint);
  // A body held by a joint sweeps for no continuous collision and takes no gyroscopic term;
  // a free one does both (see physics_registry.cpp).
  void ApplyJointedMotion(detail::BodyRecord& body);
  // Joint groups (see BodyRecord::jointGroup), kept by the joints that turn collision off:
  // CollectJoined lists in groupMembers the bodies linked to `start` through such joints, and
  // AssignGroup gives them one fresh group (none when alone). A new joint joins its bodies'
  // groups and drops the pairs that become forbidden; a broken one splits the group and pairs
  // the sides that may touch again.
  void CollectJoined(detail::BodyRecord& start);
  void AssignGroup();
  void JoinGroups(detail::BodyRecord& a, detail::BodyRecord& b);
  void SplitGroups(detail::BodyRecord& a, detail::BodyRecord& b);

  // Bodies a joint keeps apart, counted per Bullet object pair (physics_registry.cpp).
  void AddIgnore(detail::WorldObject& a, detail::WorldObject& b);
  void RemoveIgnore(detail::WorldObject& a, detail::WorldObject& b);
  void DropAllIgnores(detail::WorldObject& object);
  detail::WorldObject* ObjectOf(const detail::ColliderRecord& collider) const;
  // Ignored collider pairs (physics_filter.cpp): exactly the two colliders, even when either is
  // one member of a body's compound shape.
  // pairAgain: the two may touch again, pair them now if their boxes overlap (not when one of
  // them is leaving the world).
  void IgnoreChanged(detail::ColliderRecord& a, detail::ColliderRecord& b, bool pairAgain);
  void UpdateIgnoreBit(detail::WorldObject& object);
  // The collider a Bullet object stands for as a whole (a standalone collider, or a body's only
  // solid collider, on the body's origin or not); null for a body of several.
  detail::ColliderRecord* WholeCollider(const btCollisionObject& object) const;
  // True when the two Bullet objects never touch for ignores: two whole colliders that ignore
  // each other, or a whole collider that ignores every member of a body. Checks the
  // kBitIgnores bits first, so it costs nothing for the other pairs.
  bool PairIgnored(const btCollisionObject& a, const btCollisionObject& b) const;
  // The collider of one side of a shape pair: a compound member by its child index, else whole.
  detail::ColliderRecord* ColliderOfSide(const btCollisionObject& object, int childIndex) const;
  // True when the two colliders must not touch: their own layers do not collide, either
  // excludes the other's layer, or the pair is ignored.
  bool ColliderPairFiltered(const detail::ColliderRecord& a, const detail::ColliderRecord& b) const;
  // The layers the collider excludes, as a mask; names the project lacks are logged.
  uint32_t ExcludeMaskOf(const Collider& collider) const;

  // ---- Bodies and poses (physics_sync.cpp) ------------------------------------------------
  void ApplyKinematic(detail::BodyRecord& body);
  void ApplyGravity(detail::BodyRecord& body);
  void ApplyConstraints(detail::BodyRecord& body);
  void ApplySleepThreshold(detail::BodyRecord& body);
  void ApplyMass(detail::BodyRecord& body);
  void UpdateMass(detail::BodyRecord& body);  // the mass changed: new inertia from the shape
  // Brings Bullet up to the transforms: the records of transforms changed since the last sync
  // and moved bodies; after structural changes (`restructured`) also the records listed as
  // unsynced (see MarkUnsynced).
  void SyncPoses(bool restructured);
  // Lists a record that may be out of step with its transform while its transform is not
  // listed as changed: new, entering the world, reattached, reshaped, or passed over by a sync
  // because it was not ready for one. The next sync after a structural change looks at it.
  void MarkUnsynced(detail::BodyRecord& body);
  void MarkUnsynced(detail::ColliderRecord& collider);
  void UnlistUnsynced(detail::BodyRecord& body);
  void UnlistUnsynced(detail::ColliderRecord& collider);
  // Records follow their transforms' changes (TransformChanges) while registered.
  void WatchTransform(detail::BodyRecord& body);
  void WatchTransform(detail::ColliderRecord& collider);
  void UnwatchTransform(detail::BodyRecord& body);
  void UnwatchTransform(detail::ColliderRecord& collider);
  void UnwatchAll();
  // A MovePosition or MoveRotation waits for the next sync.
  void QueueMove(detail::BodyRecord& body);
  void SyncBody(detail::BodyRecord& body);
  void SyncCollider(detail::ColliderRecord& collider);
  void TeleportBody(detail::BodyRecord& body, const glm::vec3& position, const glm::quat& rotation);
  void MoveStandalone(detail::ColliderRecord& collider, const glm::vec3& position, const glm::quat& rotation);
  void KeepAwake(detail::WorldObject& object);
  void WakeObject(detail::WorldObject& object);
  void PutStillObjectsToSleep();
  void WriteBackPoses();
  void MarkResized(btCollisionObject& object);
  void DropStaleContacts();
  void BeforeTick(float dt);

  // ---- Reports (physics_reports.cpp) ------------------------------------------------------
  void FindReports();
  void DeliverReports();
  Collider* ColliderOf(const detail::WorldObject& object, int childIndex) const;

  // ---- World --------------------------------------------------------------------------------
  void Step();
  // Brings Bullet up to date with the scene: structure, then poses.
  void Prepare();
  void ReleaseBullet();
  bool Released() const { return world == nullptr; }

  PhysicsSettings settings;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<detail::BurstBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btSphereShape> emptyShape;  // for bodies without solid colliders

  std::unordered_map<detail::ShapeDims, detail::SharedShape, detail::ShapeDimsHash> shapes;
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<detail::JointRecord>> joints;
  std::unordered_map<const SceneObject*, detail::BodyRecord*> bodyByObject;
  std::vector<detail::WorldObject*> awake;  // kinematic bodies and standalone colliders awake by a move
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed after the next shape rebuild
  std::vector<detail::BodyRecord*> written;  // scratch for WriteBackPoses
  std::vector<std::pair<int, detail::BodyRecord*>> depths;  // the same, with their depths
  std::vector<size_t> depthStarts;  // the same: where each depth starts in the sorted order
  std::vector<btCollisionObject*> resized;   // objects whose shape changed size in place
  // The records of each watched transform, and the transforms changed since the last sync.
  using TransformUsers = detail::TransformUsers;
  std::unordered_map<const Transform*, TransformUsers> transformUsers;
  // True when a sync would find nothing to do for any of these records at this version.
  static bool InStep(const TransformUsers& users, uint64_t version);
  TransformChanges changes;
  std::vector<detail::BodyRecord*> moving;  // bodies with a MovePosition or MoveRotation to apply
  std::vector<Transform*> changedScratch;   // scratch for SyncChanged, as the next three
  std::vector<detail::BodyRecord*> bodyQueue;
  std::vector<detail::ColliderRecord*> colliderQueue;
  std::vector<Transform*> relist;
  std::vector<detail::BodyRecord*> unsyncedBodies;  // see MarkUnsynced
  std::vector<detail::ColliderRecord*> unsyncedColliders;
  bool structureDirty = true;
  uint32_t nextObjectId = 1;
  uint32_t nextBodySerial = 1;
  uint32_t nextJointGroup = 1;
  uint32_t groupVisits = 0;
  std::vector<detail::BodyRecord*> groupMembers;  // scratch for CollectJoined
  int worldObjects = 0;
  int activeJoints = 0;
  int64_t objectsAdded = 0;
  // Leaves in Bullet's tree of moving boxes when it was last rebuilt balanced (see AddToWorld).
  int balancedLeaves = 0;
  int64_t steps = 0;

  detail::PairSet previousPairs;
  detail::PairSet currentPairs;
  std::vector<detail::PendingReport> reports;
  std::vector<std::pair<btPersistentManifold*, uint64_t>> touching;  // scratch for FindReports

  int unloadDepth = 0;            // BeginSceneUnload calls not yet ended
  bool unloadDroppedAll = false;  // the current unload dropped every pair up front
  // Bullet's list of moving bodies, taken out of the world for an unload that drops everything
  // (Bullet would search it for each body that leaves); what stays is put back at its end.
  std::vector<btRigidBody*> unloadMoving;
};

}  // namespace engine
