#include "engine/physics/one_child_pair.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

namespace {

const btCompoundShape* CompoundOfOne(const btCollisionShape& shape) {
  if (!shape.isCompound()) return nullptr;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  return compound.getNumChildShapes() == 1 ? &compound : nullptr;
}

// What the member's algorithm was made for on one side: a compound and its revision (bumped by
// every member added, removed or replaced), or a plain shape's kind. A plain shape resized in
// place keeps the algorithm, as it keeps Bullet's (the world drops its stale points).
struct Stamp {
  const btCollisionShape* compound = nullptr;
  int revision = 0;
  int kind = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const btCollisionObjectWrapper& side) {
  const btCollisionShape* shape = side.getCollisionShape();
  if (!shape->isCompound()) return {nullptr, 0, shape->getShapeType()};
  return {shape, static_cast<const btCompoundShape*>(shape)->getUpdateRevision(), shape->getShapeType()};
}

// One side as the member's algorithm sees it this step: a compound of one's member at its
// world pose (child index 0), or else the object whole.
struct SideView {
  SideView(const btCollisionObjectWrapper& side, MemberPoses& poses)
      : SideView(side, CompoundOfOne(*side.getCollisionShape()), poses) {}
  SideView(const btCollisionObjectWrapper& side, const btCompoundShape* only, MemberPoses& poses)
      : SideView(side, only, poses.Of(side, only)) {}
  SideView(const btCollisionObjectWrapper& side, const btCompoundShape* only, const MemberPoses::Pose& worked)
      : whole(side),
        compound(only),
        pose(worked.pose),
        lo(worked.lo),
        hi(worked.hi),
        member(&side, compound != nullptr ? compound->getChildShape(0) : side.getCollisionShape(),
               side.getCollisionObject(), pose, -1, 0),
        view(compound != nullptr ? &member : &side) {}

  const btCollisionObjectWrapper& whole;
  const btCompoundShape* compound;
  btTransform pose;
  btVector3 lo;  // the world box of the member, or of the object whole
  btVector3 hi;
  btCollisionObjectWrapper member;
  const btCollisionObjectWrapper* view;
};

// The test of the compound's box tree that Bullet's compound algorithms make before the
// member's world box test, in the first compound's space: the member's box as the tree holds
// it against the other side's box there (the other member's, for two compounds).
bool TreeBoxesMeet(const SideView& first, const SideView& second, btScalar reach) {
  const btDbvt* tree = first.compound->getDynamicAabbTree();
  if (tree == nullptr || tree->m_root == nullptr) return true;
  const btTransform relative = first.whole.getWorldTransform().inverse() * second.whole.getWorldTransform();
  btVector3 lo;
  btVector3 hi;
  if (second.compound != nullptr) {
    const btDbvt* otherTree = second.compound->getDynamicAabbTree();
    if (otherTree == nullptr || otherTree->m_root == nullptr) return true;
    const btDbvtVolume& other = otherTree->m_root->volume;
    btTransformAabb(other.Mins(), other.Maxs(), btScalar(0), relative, lo, hi);
  } else {
    second.whole.getCollisionShape()->getAabb(relative, lo, hi);
  }
  lo -= btVector3(reach, reach, reach);
  hi += btVector3(reach, reach, reach);
  return Intersect(tree->m_root->volume, btDbvtVolume::FromMM(lo, hi));
}

class OneChildPair final : public btActivatingCollisionAlgorithm {
 public:
  OneChildPair(const btCollisionAlgorithmConstructionInfo& info, MemberPoses& poses)
      : btActivatingCollisionAlgorithm(info), poses_(poses) {}
  OneChildPair(const OneChildPair&) = delete;
  OneChildPair& operator=(const OneChildPair&) = delete;
  ~OneChildPair() override { DropMember(); }

  // The steps of Bullet's compound algorithms for one member, in their order, so that the
  // contacts are the same to the bit: drop the member's algorithm if a compound changed,
  // refresh its points, test the boxes (tree, then world), run it, drop it if the world boxes
  // are apart.
  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                        btManifoldResult* result) override {
    const Stamp stampA = StampOf(*a);
    const Stamp stampB = StampOf(*b);
    if (!(stampA == stampA_) || !(stampB == stampB_)) {
      DropMember();
      stampA_ = stampA;
      stampB_ = stampB;
    }
    if (!UsesOneChildPair(*a, *b)) {
      // The compounds changed to other counts of members: the pair is Bullet's again.
      if (member_ == nullptr) member_ = m_dispatcher->findAlgorithm(a, b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      if (member_ != nullptr) member_->processCollision(a, b, info, result);
      return;
    }
    const SideView sideA(*a, poses_);
    const SideView sideB(*b, poses_);
    // Against a plain shape the compound's member comes first, as in Bullet's compound
    // algorithm (the member's manifold then has the compound's object as its body 0).
    const bool swapped = sideA.compound == nullptr;
    const SideView& first = swapped ? sideB : sideA;
    const SideView& second = swapped ? sideA : sideB;
    if (member_ != nullptr) RefreshPoints(*result);
    btVector3 lo0 = first.lo;
    btVector3 hi0 = first.hi;
    const btVector3& lo1 = second.lo;
    const btVector3& hi1 = second.hi;
    const btScalar reach = result->m_closestPointDistanceThreshold;
    lo0 -= btVector3(reach, reach, reach);
    hi0 += btVector3(reach, reach, reach);
    const bool near = TestAabbAgainstAabb2(lo0, hi0, lo1, hi1);
    if (near && TreeBoxesMeet(first, second, reach)) {
      if (member_ == nullptr) member_ = m_dispatcher->findAlgorithm(first.view, second.view, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      if (member_ != nullptr) Run(first, second, info, *result);
    }
    // Boxes apart: the member's algorithm (its manifold with it) goes.
    if (!near) DropMember();
  }

  // Continuous collision in the discrete world sweeps shapes through the broadphase; it never
  // asks a pair's algorithm.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (member_ != nullptr) member_->getAllContactManifolds(manifolds);
  }

 private:
  // Points measured at the last step are moved with the objects and dropped once they part
  // or slide apart.
  void RefreshPoints(btManifoldResult& result) {
    manifolds_.resize(0);
    member_->getAllContactManifolds(manifolds_);
    for (int i = 0; i < manifolds_.size(); ++i) {
      if (manifolds_[i]->getNumContacts() == 0) continue;
      result.setPersistentManifold(manifolds_[i]);
      result.refreshContactPoints();
      result.setPersistentManifold(nullptr);
    }
  }

  // The member's algorithm, with the result's sides and child indices naming the members.
  void Run(const SideView& first, const SideView& second, const btDispatcherInfo& info, btManifoldResult& result) {
    const btCollisionObjectWrapper* wrap0 = result.getBody0Wrap();
    const btCollisionObjectWrapper* wrap1 = result.getBody1Wrap();
    for (const SideView* side : {&first, &second}) {
      if (side->compound == nullptr) continue;
      if (result.getBody0Internal() == side->member.getCollisionObject()) {
        result.setBody0Wrap(side->view);
        result.setShapeIdentifiersA(-1, 0);
      } else {
        result.setBody1Wrap(side->view);
        result.setShapeIdentifiersB(-1, 0);
      }
    }
    member_->processCollision(first.view, second.view, info, &result);
    result.setBody0Wrap(wrap0);
    result.setBody1Wrap(wrap1);
  }

  void DropMember() {
    if (member_ == nullptr) return;
    member_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(member_);
    member_ = nullptr;
  }

  MemberPoses& poses_;
  btCollisionAlgorithm* member_ = nullptr;  // made by the dispatcher, freed through it
  Stamp stampA_;
  Stamp stampB_;
  btManifoldArray manifolds_;  // kept to reuse its storage step after step
};

// The dispatcher's pool hands out blocks as large as Bullet's largest algorithm (its compound
// ones among them) without checking the size asked for.
static_assert(sizeof(OneChildPair) <= sizeof(btCompoundCollisionAlgorithm));

}  // namespace

bool UsesOneChildPair(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  const btCollisionShape& sa = *a.getCollisionShape();
  const btCollisionShape& sb = *b.getCollisionShape();
  // A compound of several on the other side stays with Bullet's compound-compound algorithm.
  if (CompoundOfOne(sa) != nullptr) return !sb.isCompound() || CompoundOfOne(sb) != nullptr;
  return CompoundOfOne(sb) != nullptr && !sa.isCompound();
}

const MemberPoses::Pose& MemberPoses::Of(const btCollisionObjectWrapper& side, const btCompoundShape* member) {
  const btCollisionObject* object = side.getCollisionObject();
  const btCollisionShape* shape = side.getCollisionShape();
  const int revision = member != nullptr ? member->getUpdateRevision() : 0;
  const int index = object->getWorldArrayIndex();
  Pose* slot = &scratch_;
  if (open_ && index >= 0) {
    if (static_cast<size_t>(index) >= poses_.size()) poses_.resize(static_cast<size_t>(index) + 1);
    slot = &poses_[static_cast<size_t>(index)];
    if (slot->pass == pass_ && slot->object == object && slot->shape == shape && slot->revision == revision) return *slot;
  }
  slot->object = object;
  slot->shape = shape;
  slot->revision = revision;
  slot->pass = open_ ? pass_ : 0;
  // As Bullet's compound algorithms work them out: the object's pose times the member's offset.
  slot->pose = member != nullptr ? side.getWorldTransform() * member->getChildTransform(0) : side.getWorldTransform();
  (member != nullptr ? member->getChildShape(0) : shape)->getAabb(slot->pose, slot->lo, slot->hi);
  return *slot;
}

btCollisionAlgorithm* NewOneChildPair(btDispatcher& dispatcher, MemberPoses& poses) {
  btCollisionAlgorithmConstructionInfo info;
  info.m_dispatcher1 = &dispatcher;
  info.m_manifold = nullptr;
  return new (dispatcher.allocateCollisionAlgorithm(sizeof(OneChildPair))) OneChildPair(info, poses);
}

}  // namespace engine::detail
