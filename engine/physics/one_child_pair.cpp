#include "engine/physics/one_child_pair.h"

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

// What the member's algorithm was made for on one side: the object's shape and, for a
// compound, its revision (bumped by every member added, removed or replaced).
struct Stamp {
  const btCollisionShape* shape = nullptr;
  int revision = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const btCollisionObjectWrapper& side) {
  const btCollisionShape* shape = side.getCollisionShape();
  const int revision = shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
  return {shape, revision};
}

// One side as the member's algorithm sees it this step: a compound of one's member at its
// world pose (child index 0), or else the object whole.
struct SideView {
  explicit SideView(const btCollisionObjectWrapper& whole)
      : compound(CompoundOfOne(*whole.getCollisionShape())),
        pose(compound != nullptr ? whole.getWorldTransform() * compound->getChildTransform(0) : whole.getWorldTransform()),
        member(&whole, compound != nullptr ? compound->getChildShape(0) : whole.getCollisionShape(),
               whole.getCollisionObject(), pose, -1, 0),
        view(compound != nullptr ? &member : &whole) {}

  void Aabb(btVector3& lo, btVector3& hi) const { view->getCollisionShape()->getAabb(view->getWorldTransform(), lo, hi); }

  const btCompoundShape* compound;
  btTransform pose;
  btCollisionObjectWrapper member;
  const btCollisionObjectWrapper* view;
};

class OneChildPair final : public btActivatingCollisionAlgorithm {
 public:
  explicit OneChildPair(const btCollisionAlgorithmConstructionInfo& info) : btActivatingCollisionAlgorithm(info) {}
  OneChildPair(const OneChildPair&) = delete;
  OneChildPair& operator=(const OneChildPair&) = delete;
  ~OneChildPair() override { DropMember(); }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                        btManifoldResult* result) override {
    const Stamp stampA = StampOf(*a);
    const Stamp stampB = StampOf(*b);
    if (!(stampA == stampA_) || !(stampB == stampB_)) {
      DropMember();
      stampA_ = stampA;
      stampB_ = stampB;
    }
    const SideView sideA(*a);
    const SideView sideB(*b);
    btVector3 loA;
    btVector3 hiA;
    btVector3 loB;
    btVector3 hiB;
    sideA.Aabb(loA, hiA);
    sideB.Aabb(loB, hiB);
    const btScalar reach = result->m_closestPointDistanceThreshold;
    loA -= btVector3(reach, reach, reach);
    hiA += btVector3(reach, reach, reach);
    // Boxes apart: no contact, and the member's algorithm (its manifold with it) goes, as a
    // compound drops a member's algorithm once their boxes part.
    if (!TestAabbAgainstAabb2(loA, hiA, loB, hiB)) {
      DropMember();
      return;
    }
    if (member_ == nullptr) {
      member_ = m_dispatcher->findAlgorithm(sideA.view, sideB.view, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      if (member_ == nullptr) return;
    } else {
      // Points measured at the last step are moved with the objects and dropped once they part
      // or slide apart, before the new test merges its points with them.
      manifolds_.resize(0);
      member_->getAllContactManifolds(manifolds_);
      for (int i = 0; i < manifolds_.size(); ++i) {
        if (manifolds_[i]->getNumContacts() == 0) continue;
        result->setPersistentManifold(manifolds_[i]);
        result->refreshContactPoints();
      }
      result->setPersistentManifold(nullptr);
    }
    const btCollisionObjectWrapper* wrap0 = result->getBody0Wrap();
    const btCollisionObjectWrapper* wrap1 = result->getBody1Wrap();
    for (const SideView* side : {&sideA, &sideB}) {
      if (side->compound == nullptr) continue;
      if (result->getBody0Internal() == side->member.getCollisionObject()) {
        result->setBody0Wrap(side->view);
        result->setShapeIdentifiersA(-1, 0);
      } else {
        result->setBody1Wrap(side->view);
        result->setShapeIdentifiersB(-1, 0);
      }
    }
    member_->processCollision(sideA.view, sideB.view, info, result);
    result->setBody0Wrap(wrap0);
    result->setBody1Wrap(wrap1);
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
  void DropMember() {
    if (member_ == nullptr) return;
    member_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(member_);
    member_ = nullptr;
  }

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
  return CompoundOfOne(*a.getCollisionShape()) != nullptr || CompoundOfOne(*b.getCollisionShape()) != nullptr;
}

btCollisionAlgorithm* NewOneChildPair(btDispatcher& dispatcher) {
  btCollisionAlgorithmConstructionInfo info;
  info.m_dispatcher1 = &dispatcher;
  info.m_manifold = nullptr;
  return new (dispatcher.allocateCollisionAlgorithm(sizeof(OneChildPair))) OneChildPair(info);
}

}  // namespace engine::detail
